// hideseek-assets: checks the game's data files and the rules between them.
//   hideseek-assets --check [--assets DIR]
// Exit code 0 when everything holds, 1 with one line per problem on standard error, 2 on misuse.
#include <cstdio>
#include <string>

#include "app/check_assets.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--assets" && i + 1 < argc) {
      engine::AssetsRoot::Set(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: hideseek-assets --check [--assets DIR]\n");
      return 2;
    }
  }
  if (!check) {
    std::fprintf(stderr, "usage: hideseek-assets --check [--assets DIR]\n");
    return 2;
  }
  // The problems are the report; the log's own copy of a missing file would repeat them.
  engine::Debug::SetConsoleEnabled(false);
  std::vector<std::string> problems = hideseek::CheckEveryAsset();
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), engine::AssetsRoot::Get().c_str());
    return 1;
  }
  std::printf("assets ok: %s\n", engine::AssetsRoot::Get().c_str());
  return 0;
}
