// The game scene drawn by the window front end off screen and compared texel for texel with
// committed pictures: the main menu as the scene starts, and the HUD in play after the 3-2-1.
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at them).
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http.h"
#include "engine/platform/gl_driver_pin.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/font.h"
#include "gameplay/game_controller1.h"
#include "scenes/game_scene.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"

using namespace engine;

// The GL stack's own blocks kept for good (see gl_driver_pin.h).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libglapi.so\nleak:libLLVM\n";
}

namespace {

constexpr int kWidth = 270, kHeight = 480;
constexpr float kDt = 1.0f / 60.0f;

// Empty when the frame matches the golden picture `name` (or was written as it).
void CheckGolden(Window& window, const std::string& name) {
  const std::vector<uint8_t> actual = window.ReadPixels();
  ASSERT_EQ(actual.size(), static_cast<size_t>(kWidth * kHeight * 3));
  const std::string golden = std::string(HS_SOURCE_DIR) + "/tests/golden/" + name;
  const char* update = std::getenv("HS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(stbi_write_png(golden.c_str(), kWidth, kHeight, 3, actual.data(), kWidth * 3));
    return;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* expected = stbi_load(golden.c_str(), &w, &h, &n, 3);
  ASSERT_NE(expected, nullptr) << "missing " << golden << "; make it with HS_UPDATE_GOLDEN=1";
  std::vector<uint8_t> want(expected, expected + static_cast<size_t>(w) * h * 3);
  stbi_image_free(expected);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  size_t differing = 0;
  for (size_t i = 0; i < want.size(); i += 3)
    if (want[i] != actual[i] || want[i + 1] != actual[i + 1] || want[i + 2] != actual[i + 2]) ++differing;
  if (differing) {
    const std::string out = std::string(HS_BINARY_DIR) + "/" + name + ".actual.png";
    stbi_write_png(out.c_str(), kWidth, kHeight, 3, actual.data(), kWidth * 3);
    ADD_FAILURE() << differing << " of " << kWidth * kHeight << " pixels differ from " << golden
                  << "; this frame is in " << out
                  << ". If the change is intended, rerun with HS_UPDATE_GOLDEN=1 and look at the new picture.";
  }
}

}  // namespace

TEST(ScreensGolden, MenuOnItsFirstFrameAndTheHudInPlay) {
  if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  PinGlDriver();
  WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.hidden = true;
  o.audio = false;
  o.vsync = false;
  std::string why;
  std::unique_ptr<Window> window = Window::Open(o, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " << why;

  Debug::SetConsoleEnabled(false);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Level", 1);  // the second level: the spin and skin buttons show
  HttpClient::SetOffline(true);     // the probe fails the same way every run
  {
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Frame(kDt);
    // Offline, the probe's popup is up from the first frame; the menu is pictured without it.
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    engine.Frame(kDt);
    CheckGolden(*window, "game_menu.png");

    UIManager::Ins->mainMenuPanel->taptoPlay->Press();
    engine.RunSeconds(6.5f, kDt);  // the intro's 3 s, then the 3-2-1
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    CheckGolden(*window, "game_hud.png");
    window->Detach();
  }
  HttpClient::SetOffline(false);
  PlayerPrefs::DeleteAll();
  Debug::SetConsoleEnabled(true);
}
