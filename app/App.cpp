#include "app/App.h"

#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>

#include "engine/FrameClock.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

namespace {
// Ctrl-C or a kill ends the run like closing the window, so prefs are saved.
volatile std::sig_atomic_t gStopSignal = 0;
// Only sets a flag, since little else is allowed inside a signal handler; the frame loop sees it
// at its next check.
void onStopSignal(int) { gStopSignal = 1; }

engine::DeviceOptions deviceOptions(const AppOptions& o, const DataFolders& folders) {
  engine::DeviceOptions d;
  d.name = "ludo";
  d.dataDir = folders.config;
  d.cacheDir = folders.cache;
  d.seed = o.seed ? *o.seed : std::random_device{}();
  d.clock = o.headless ? engine::Time::ClockKind::Virtual : engine::Time::ClockKind::Real;
  d.audio = o.headless ? engine::AudioBackend::Silent : engine::AudioBackend::Mixer;
  d.logOutput = engine::LogOutput::Console;
  return d;
}

// Empty when `dir` can be made and written; else what went wrong, in words.
std::string storageProblemOf(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return "it cannot be created (" + error.message() + ")";
  // The process id keeps two runs starting together from using the same probe name, and O_EXCL
  // below refuses to open a file that already exists.
  const std::filesystem::path probe = dir / (".write-test-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "it cannot be written";
  // The byte is also flushed, since some storage errors show only when the data is really written
  // out.
  const bool written = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return written ? std::string() : "it cannot be written";
}

std::optional<engine::Key> keyOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return engine::Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::Key::Return;
    case SDLK_BACKSPACE: return engine::Key::Backspace;
    case SDLK_DELETE: return engine::Key::Delete;
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? engine::Key::BackTab : engine::Key::Tab;
    case SDLK_LEFT: return engine::Key::Left;
    case SDLK_RIGHT: return engine::Key::Right;
    case SDLK_UP: return engine::Key::Up;
    case SDLK_DOWN: return engine::Key::Down;
    case SDLK_PAGEUP: return engine::Key::PageUp;
    case SDLK_PAGEDOWN: return engine::Key::PageDown;
    case SDLK_HOME: return engine::Key::Home;
    case SDLK_END: return engine::Key::End;
    case SDLK_SPACE: return engine::Key::Space;
    // Letters and digits have no entry here; typed characters reach the input as SDL_TEXTINPUT
    // events instead.
    default: return std::nullopt;
  }
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), folders_(DataFolders::settle(options_)) {
  engine::DeviceOptions d = deviceOptions(options_, folders_);
  for (const auto& folder : {folders_.config, folders_.data}) {
    storageProblem_ = storageProblemOf(folder);
    if (!storageProblem_.empty()) {
      unusableFolder_ = folder;
      break;
    }
  }
  if (!storageProblem_.empty()) {
    // Playing on is better than refusing to start, but nothing may look saved.
    d.dataDir.clear();
    d.cacheDir.clear();
  }
  device_ = std::make_unique<engine::Device>(d);
  // The console sink comes after the capture and shows warnings and errors only, unless asked for more.
  if (options_.verbose) device_->log().logger().sinks().back()->set_level(spdlog::level::debug);
  if (!storageProblem_.empty())
    device_->log().error("Nothing will be saved: the data folder " + unusableFolder_.string() + " is not usable, " +
                         storageProblem_ + ". The game runs without saving; choose another folder with --data.");
  if (!folders_.note.empty()) device_->log().warn(folders_.note);
  device_->log().info("Seed " + std::to_string(device_->random().seed()) + ", data in " +
                      device_->options().dataDir.string() + ", the game's server data in " + folders_.data.string());
}

// The device holds a scene listener that captures this App, so it is taken down while the other
// members still exist.
App::~App() { device_.reset(); }

bool App::finished() const {
  if (gStopSignal || windowClosed_ || device_->quitRequested() || exitCode_ != 0) return true;
  // The small margin absorbs rounding in the summed steps: with --run 1, sixty steps of 1/60 s may
  // add up to just under 1 and would otherwise cost an extra frame.
  return options_.runSeconds && device_->time().unscaledTime() + 1e-9 >= *options_.runSeconds;
}

void App::pollWindowEvents() {
  SDL_Event e;
  auto& input = device_->input();
  // Empties the whole queue, so everything that happened since the last frame is handed over
  // before the tick.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: windowClosed_ = true; break;
      // With a logical size set, SDL already reports the pointer in logical pixels.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.pointerDown({float(e.button.x), float(e.button.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.pointerUp({float(e.button.x), float(e.button.y)});
        break;
      case SDL_MOUSEMOTION: input.pointerMove({float(e.motion.x), float(e.motion.y)}); break;
      // The wheel turns at the pointer's last position.
      case SDL_MOUSEWHEEL:
        // SDL reports a flipped wheel with its sign reversed; negating it gives one direction for
        // both settings.
        input.scrollWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
        break;
      case SDL_KEYDOWN:
        if (auto key = keyOf(e.key.keysym)) input.keyDown(*key);
        break;
      case SDL_TEXTINPUT: input.typeText(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) device_->setApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) device_->setApplicationPaused(false);
        break;
      default: break;
    }
  }
}

// A strip at the foot of every screen for the whole run: the player must
// know that coins and settings of this run will be gone.
void App::showStorageNotice() {
  engine::Device::Scope scope(*device_);
  engine::Object* notice = engine::Object::create("StorageNotice");
  notice->dontDestroyOnLoad();
  notice->setSortingOrder(99);
  notice->setLocalPosition({360, 1250});
  notice->setSize({720, 60});
  notice->addComponent<engine::Image>(engine::Color::hex(0xb02828, 0.92f))->raycastTarget = false;
  engine::Object* line = engine::Object::create("Text", notice);
  line->setSize({700, 56});
  auto* text = line->addComponent<engine::Text>("Not saving: " + unusableFolder_.string() + " can't be written", 22,
                                                engine::Color::white());
  text->setBold(true);
}

int App::run(const std::string& firstScene) {
  engine::Device& device = *device_;
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  device.scenes().sceneLoadFailed.addListener([this](const std::string&) { exitCode_ = 2; });

  if (options_.headless) {
    // The picture is only drawn when someone will look at it.
    if (!options_.screenshot.empty()) device.setRenderer(engine::Renderer::createSoftware(device.log()));
  } else {
    auto window = engine::Renderer::createWindow(device.log(), "Ludo");
    if (!window) return 3;
    SDL_StartTextInput();
    device.setRenderer(std::move(window));
  }

  if (!storageProblem_.empty()) showStorageNotice();
  device.scenes().loadScene(firstScene);
  if (exitCode_ != 0) return exitCode_;

#ifdef __EMSCRIPTEN__
  // The page owns the loop: the browser calls one frame at a time, and this
  // call never comes back (the stack is left as it is), so what the frames
  // use lives on the heap for the life of the page.
  struct BrowserLoop {
    App* app;
    engine::FrameClock clock{engine::FrameClock::Kind::Real};
  };
  emscripten_set_main_loop_arg(
      [](void* state) {
        auto* loop = static_cast<BrowserLoop*>(state);
        App& app = *loop->app;
        app.pollWindowEvents();
        // --speed runs the page's clock faster (tests against fast desktop peers).
        app.device().tick(loop->clock.nextDelta() * app.options_.speed);
        if (!app.finished()) return;
        emscripten_cancel_main_loop();
        std::printf("run over, exit code %d\n", app.exitCode_ != 0 ? app.exitCode_ : app.device().exitCode());
        std::fflush(stdout);
      },
      new BrowserLoop{this}, 60, 1);
#endif
  engine::FrameClock clock(options_.headless ? engine::FrameClock::Kind::Virtual : engine::FrameClock::Kind::Real);
  const auto started = std::chrono::steady_clock::now();
  double virtualElapsed = 0;
  while (!finished()) {
    const auto frameStart = std::chrono::steady_clock::now();
    if (!options_.headless) pollWindowEvents();
    if (options_.headless && frameGate_) frameGate_();
    // --speed runs the game's clock faster in a window too (the tests' real windows play at it).
    const double dt = clock.nextDelta() * options_.speed;
    device.tick(dt);
    virtualElapsed += dt;
    if (options_.headless && options_.paced) {
      std::this_thread::sleep_until(started + std::chrono::duration<double>(virtualElapsed / options_.speed));
    } else if (!options_.headless) {
      // No vsync is asked for (Xvfb has none), so the loop holds itself to 60 frames a second.
      std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(engine::FrameClock::kDefaultStep));
    }
  }

  if (!options_.screenshot.empty()) {
    if (!device.renderer() || !device.renderer()->saveScreenshot(options_.screenshot)) return 4;
  }
  if (exitCode_ != 0) return exitCode_;
  return device.exitCode();
}

}  // namespace ludo
