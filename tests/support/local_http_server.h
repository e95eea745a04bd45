// A tiny HTTP server on 127.0.0.1 for tests: answers every connection with one canned response,
// or holds connections open (for ever, or until Release()); and a port on which nothing listens.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Answers every connection with one canned response, or holds connections open: for ever
// (silent) or until Release().
class LocalHttpServer {
 public:
  // Answer replies and closes as soon as the request is read. Held replies after Release(). Silent
  // never replies; its connections are closed by the destructor.
  enum class Mode { Answer, Silent, Held };

  explicit LocalHttpServer(std::string response, Mode mode = Mode::Answer) : response_(std::move(response)), mode_(mode) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    a.sin_port = 0;
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listen_, 8);
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, when all members are constructed and the socket is listening, so a client may
    // connect as soon as the constructor returns.
    thread_ = std::thread([this] { Loop(); });
  }
  // The join must come before the closing: until the thread has ended, it may still use held_ and
  // the listening socket.
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // An address that refuses connections: a port that was free a moment ago.
  static std::string RefusingUrl();

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_.load(); }
  std::string lastRequest() const { std::lock_guard<std::mutex> l(m_); return last_; }
  void Release() { release_ = true; }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 10 ms limit lets the loop notice stop_ and release_ when no client connects.
      if (poll(&p, 1, 10) > 0) {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd >= 0) {
          std::string req = ReadRequest(fd);
          {
            std::lock_guard<std::mutex> l(m_);
            last_ = req;
          }
          // Counted after the request is stored, so a test that sees the count rise can read
          // lastRequest().
          ++connections_;
          if (mode_ == Mode::Answer) Answer(fd);
          else held_.push_back(fd);
        }
      }
      // release_ stays set, so connections that come later are answered in the same pass.
      if (mode_ == Mode::Held && release_) {
        for (int fd : held_) Answer(fd);
        held_.clear();
      }
    }
  }
  // Reads until the headers and the announced body are in. Until the blank line is found, need is
  // the largest size_t, so the loop goes on. With the blank line at 100 and a length of 5, need
  // becomes 100 + 4 + 5 = 109. Two seconds of silence, a closed connection or an error ends it
  // with what has arrived.
  static std::string ReadRequest(int fd) {
    std::string in;
    char buf[4096];
    size_t need = std::string::npos;
    while (in.size() < need) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos && need == std::string::npos) {
        size_t body = 0;
        size_t cl = in.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) body = std::stoul(in.substr(cl + 16));
        need = end + 4 + body;
      }
    }
    return in;
  }
  void Answer(int fd) {
    // MSG_NOSIGNAL keeps a client that has already left from ending the test process with SIGPIPE.
    send(fd, response_.data(), response_.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    close(fd);
  }

  std::string response_;
  Mode mode_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, release_{false};
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  // Guards last_, which the server thread writes and tests read; mutable so that the const
  // lastRequest() can lock it.
  mutable std::mutex m_;
  std::string last_;
};

inline std::string HttpResponse(const std::string& status, const std::string& body = "ok") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
}

// Bound but never listening, and closed before the number is returned, so a connection to the port
// finds no one there.
inline int ClosedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

inline std::string LocalHttpServer::RefusingUrl() { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; }

}  // namespace testing_support
