// tr40-audiorecord: listens to what the machine plays (or to a WAV file) and
// feeds the window's audio lighting over the session bus. One copy per
// session; it leaves when the window does.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiorecord/pulse_source.h"
#include "audiorecord/recorder_service.h"
#include "audiorecord/wav_source.h"
#include "core/audio/wav_reader.h"

namespace {

// Printed to stdout for `--help`, and to stderr after the error message when parsing fails.
constexpr char kUsage[] =
    "Usage: tr40-audiorecord [--input FILE.wav [--loop]] [--standalone]\n"
    "Listens to the sound the machine plays and sends the TR40-MAXI window\n"
    "its spectrum for the audio lighting, while the window asks for it.\n"
    "\n"
    "  --input FILE.wav  play FILE in real time instead of listening\n"
    "                    (16-bit PCM or 32-bit float, mono or stereo,\n"
    "                    8 to 192 kHz); the program ends with the file\n"
    "  --loop            start the file again at its end\n"
    "  --standalone      stay when the window leaves the bus\n"
    "  --help, --version\n";

// `input` holds the WAV path when one was given; without it the program listens through the sound
// server.
struct Options {
  std::optional<std::string> input;
  bool loop = false;
  bool standalone = false;
  bool help = false;
  bool version = false;
};

// Besides `--input FILE`, this accepts `--input=FILE`, which takes everything after the `=`, even
// nothing. A later `--input` replaces an earlier one. The check that `--loop` has `--input` runs
// after the walk, so `--loop --input a.wav` is accepted in either order.
bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--input") {
      // Only the end of the list counts as missing here: an empty or option-like next argument is
      // taken as the file name.
      if (i + 1 == args.size()) {
        error = "--input needs a file";
        return false;
      }
      options.input = args[++i];
    } else if (arg.starts_with("--input=")) {
      options.input = arg.substr(8);
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--standalone") {
      options.standalone = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (options.loop && !options.input) {
    error = "--loop needs --input";
    return false;
  }
  return true;
}

// A signal handler may only make async-signal-safe calls such as `write`. It writes one byte to
// end [1], and a socket notifier on end [0] turns that byte into an event on the Qt loop.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  (void)!write(g_signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "tr40-audiorecord: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tr40-audiorecord %s\n", TR40_VERSION);
    return 0;
  }

  // The file is opened before the application object and the bus exist, so an unreadable or
  // refused WAV ends the program with status 2 before anything is registered.
  std::optional<tr40::WavFile> file;
  if (options.input) {
    file.emplace();
    if (!file->Open(*options.input, error)) {
      std::fprintf(stderr, "tr40-audiorecord: %s: %s\n", options.input->c_str(), error.c_str());
      return 2;
    }
  }

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tr40-audiorecord"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TR40_VERSION));

  std::unique_ptr<tr40::audiorecord::SoundSource> source;
  if (file) {
    // The opened file is moved into the source; `*file` is not used after this.
    source = std::make_unique<tr40::audiorecord::WavSource>(std::move(*file), options.loop);
  } else {
    source = std::make_unique<tr40::audiorecord::PulseSource>();
  }
  // Unless `standalone` is set, the service may end the program through `finished` when the window
  // leaves the bus.
  tr40::audiorecord::RecorderService service(*source, QDBusConnection::sessionBus(), options.standalone);
  QString busError;
  // When registration fails, the program ends with status 1 before the event loop runs.
  if (!service.Register(busError)) {
    std::fprintf(stderr, "tr40-audiorecord: %s\n", busError.toLocal8Bit().constData());
    return 1;
  }
  // The value `exec()` returns becomes the program's exit status.
  QObject::connect(&service, &tr40::audiorecord::RecorderService::finished, &app, &QCoreApplication::exit);

  // SIGINT and SIGTERM end it as the window's leaving does.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
      char byte = 0;
      (void)!read(g_signalPipe[0], &byte, 1);
      QCoreApplication::exit(0);
    });
    // This runs only when `socketpair` succeeded. Otherwise SIGINT and SIGTERM keep their default
    // action, which ends the process without leaving the loop.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls that a signal interrupts are restarted instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  return app.exec();
}
