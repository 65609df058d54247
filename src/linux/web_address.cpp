// SPDX-License-Identifier: MIT
// OpenDocument on a freedesktop desktop, through GIO.
//
// The GIO headers give the types; the library itself is opened with dlopen on
// the first request, because linking it would load libgio, libgobject and
// their dependencies at every start of the program (a few milliseconds) for a
// feature most runs never use.
#include "linux/web_address.h"

#include <dlfcn.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "linux/logging.h"
#include "text/cp932.h"
#include "toolkit/runtime_error.h"

namespace desktop {

namespace {

// The few GIO functions used, typed from GIO's own declarations.
struct Gio {
  decltype(&g_uri_parse_scheme) uri_parse_scheme;
  decltype(&g_free) free;
  decltype(&g_error_free) error_free;
  decltype(&g_object_unref) object_unref;
  decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
  decltype(&g_io_error_quark) io_error_quark;
  decltype(&g_spawn_error_quark) spawn_error_quark;
  decltype(&g_dbus_error_quark) dbus_error_quark;
  decltype(&g_file_new_for_path) file_new_for_path;
  decltype(&g_file_get_uri) file_get_uri;
  decltype(&g_file_query_default_handler) file_query_default_handler;
  decltype(&g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
  decltype(&g_app_info_launch_uris) app_info_launch_uris;
  decltype(&g_app_info_launch_default_for_uri) app_info_launch_default_for_uri;
  decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type;
  decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager;
};

template <typename F>
bool bind(void* library, const char* name, F& slot) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return false;
  static_assert(sizeof(slot) == sizeof(symbol));
  std::memcpy(&slot, &symbol, sizeof(slot));
  return true;
}

std::optional<Gio> loadGio() {
  // Kept open for the rest of the run: GIO registers types and threads.
  void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return std::nullopt;
  Gio g{};
  const bool complete =
      bind(library, "g_uri_parse_scheme", g.uri_parse_scheme) && bind(library, "g_free", g.free) &&
      bind(library, "g_error_free", g.error_free) &&
      bind(library, "g_object_unref", g.object_unref) &&
      bind(library, "g_type_check_instance_is_a", g.type_check_instance_is_a) &&
      bind(library, "g_io_error_quark", g.io_error_quark) &&
      bind(library, "g_spawn_error_quark", g.spawn_error_quark) &&
      bind(library, "g_dbus_error_quark", g.dbus_error_quark) &&
      bind(library, "g_file_new_for_path", g.file_new_for_path) &&
      bind(library, "g_file_get_uri", g.file_get_uri) &&
      bind(library, "g_file_query_default_handler", g.file_query_default_handler) &&
      bind(library, "g_app_info_get_default_for_uri_scheme",
           g.app_info_get_default_for_uri_scheme) &&
      bind(library, "g_app_info_launch_uris", g.app_info_launch_uris) &&
      bind(library, "g_app_info_launch_default_for_uri", g.app_info_launch_default_for_uri) &&
      bind(library, "g_desktop_app_info_get_type", g.desktop_app_info_get_type) &&
      bind(library, "g_desktop_app_info_launch_uris_as_manager",
           g.desktop_app_info_launch_uris_as_manager);
  if (!complete) return std::nullopt;
  return g;
}

const Gio* gio() {
  static const std::optional<Gio> loaded = loadGio();
  return loaded ? &*loaded : nullptr;
}

// Takes a GError over: its run-time error number, and frees it.
int takeError(const Gio& g, GError* error) {
  if (error == nullptr) return forms::error::kOperationFailed;
  RefusalDomain domain = RefusalDomain::kOther;
  if (error->domain == g.io_error_quark()) {
    domain = RefusalDomain::kIo;
  } else if (error->domain == g.spawn_error_quark()) {
    domain = RefusalDomain::kSpawn;
  } else if (error->domain == g.dbus_error_quark()) {
    domain = RefusalDomain::kDBus;
  }
  const int number = errorNumberFor(domain, error->code);
  qCInfo(logWebAddress, "the desktop refused the address (error %d): %s [domain %u, code %d]",
         number, error->message, error->domain, error->code);
  g.error_free(error);
  return number;
}

// Runs in the started program's process between fork and exec.
void enterDirectory(gpointer directory) {
  if (chdir(static_cast<const char*>(directory)) != 0) {
    // Checked before the launch; if it went meanwhile the program starts where we are.
  }
}

void keepProcessId(GDesktopAppInfo*, GPid pid, gpointer slot) { *static_cast<pid_t*>(slot) = pid; }

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":".
bool beginsWithScheme(const std::string& s) {
  const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (s.empty() || !alpha(s[0])) return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return true;
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

text::Text upToNul(const text::Text& t) {
  const std::string& bytes = t.bytes();
  const std::size_t end = bytes.find('\0');
  if (end == std::string::npos) return t;
  return text::Text::fromBytes(bytes.substr(0, end));
}

bool isOpenVerb(const text::Text& verb) {
  const std::string& v = verb.bytes();
  if (v.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if ((v[i] | 0x20) != "open"[i]) return false;
  }
  return true;
}

// Returns when the process has ended. The application's events are handled
// meanwhile, so the window keeps painting and clicks are queued as usual.
void waitForExit(pid_t process) {
  const long fd = syscall(SYS_pidfd_open, process, 0);
  // No descriptor: the process has already ended, or the kernel predates
  // pidfds (before 5.3) and there is nothing to wait on without polling.
  if (fd < 0) return;
  const int descriptor = static_cast<int>(fd);
  if (QCoreApplication::instance() != nullptr) {
    QEventLoop loop;
    QSocketNotifier exited(descriptor, QSocketNotifier::Read);
    QObject::connect(&exited, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
  } else {
    pollfd p{descriptor, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
  }
  close(descriptor);
}

}  // namespace

int errorNumberFor(RefusalDomain domain, int code) {
  switch (domain) {
    case RefusalDomain::kIo:
      switch (code) {
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_IS_DIRECTORY:
        case G_IO_ERROR_NOT_DIRECTORY:
        case G_IO_ERROR_NOT_REGULAR_FILE:
        case G_IO_ERROR_HOST_NOT_FOUND: return forms::error::kNotFound;
        case G_IO_ERROR_PERMISSION_DENIED:
        case G_IO_ERROR_BUSY: return forms::error::kAccessDenied;
        case G_IO_ERROR_NOT_SUPPORTED:  // "No application is registered as handling this file"
        case G_IO_ERROR_INVALID_FILENAME:
        case G_IO_ERROR_FILENAME_TOO_LONG: return forms::error::kNoHandler;
        case G_IO_ERROR_NOT_MOUNTED: return forms::error::kNotReady;
        case G_IO_ERROR_INVALID_ARGUMENT: return forms::error::kInvalidArgument;
        default: return forms::error::kOperationFailed;
      }
    case RefusalDomain::kSpawn:
      switch (code) {
        case G_SPAWN_ERROR_FORK:
        case G_SPAWN_ERROR_NOMEM: return forms::error::kOutOfMemory;
        case G_SPAWN_ERROR_NOENT:
        case G_SPAWN_ERROR_NOTDIR:
        case G_SPAWN_ERROR_LOOP: return forms::error::kNotFound;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
        case G_SPAWN_ERROR_TXTBUSY: return forms::error::kAccessDenied;
        case G_SPAWN_ERROR_NOEXEC:
        case G_SPAWN_ERROR_ISDIR:
        case G_SPAWN_ERROR_LIBBAD: return forms::error::kBadProgram;
        case G_SPAWN_ERROR_CHDIR:
        case G_SPAWN_ERROR_NAMETOOLONG: return forms::error::kNoHandler;
        case G_SPAWN_ERROR_TOO_BIG:
        case G_SPAWN_ERROR_INVAL: return forms::error::kInvalidArgument;
        default: return forms::error::kOperationFailed;
      }
    case RefusalDomain::kDBus:
      switch (code) {
        case G_DBUS_ERROR_NO_MEMORY: return forms::error::kOutOfMemory;
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED: return forms::error::kAccessDenied;
        case G_DBUS_ERROR_FILE_NOT_FOUND: return forms::error::kNotFound;
        // No portal or no handler service on the bus: nothing to open it with.
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        case G_DBUS_ERROR_UNKNOWN_OBJECT: return forms::error::kNoHandler;
        case G_DBUS_ERROR_INVALID_ARGS: return forms::error::kInvalidArgument;
        default: return forms::error::kOperationFailed;
      }
    case RefusalDomain::kOther: break;
  }
  return forms::error::kOperationFailed;
}

LaunchOutcome launchWithDesktop(const DocumentRequest& request) {
  const Gio* loaded = gio();
  if (loaded == nullptr) {
    qCInfo(logWebAddress, "libgio could not be loaded: no handler for addresses");
    return {forms::error::kNoHandler};
  }
  const Gio& g = *loaded;

  GError* failure = nullptr;
  GAppInfo* app = nullptr;
  std::string uri;
  if (request.isAddress) {
    uri = request.target;
    if (gchar* scheme = g.uri_parse_scheme(uri.c_str())) {
      app = g.app_info_get_default_for_uri_scheme(scheme);
      g.free(scheme);
    }
  } else {
    GFile* file = g.file_new_for_path(request.target.c_str());
    gchar* fileUri = g.file_get_uri(file);
    uri = fileUri;
    g.free(fileUri);
    app = g.file_query_default_handler(file, nullptr, &failure);
    g.object_unref(file);
    if (app == nullptr) {
      const int number = takeError(g, failure);
      failure = nullptr;
      if (number == forms::error::kNotFound) return {number};
    }
  }

  if (app == nullptr) {
    // No handler of this session's own: GIO looks once more and, inside a
    // sandbox, hands the address to the desktop portal.
    if (g.app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return {};
    return {takeError(g, failure)};
  }

  // One address, passed to the handler as a single argument of its desktop
  // entry's Exec line. No launch context: no activation token, so the
  // handler's window does not take the focus from the form.
  GList item{const_cast<gchar*>(uri.c_str()), nullptr, nullptr};
  LaunchOutcome outcome;
  gboolean launched = FALSE;
  const bool needsProcess = request.waitForExit || !request.directory.empty();
  if (needsProcess && g.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app),
                                                 g.desktop_app_info_get_type())) {
    launched = g.desktop_app_info_launch_uris_as_manager(
        reinterpret_cast<GDesktopAppInfo*>(app), &item, nullptr, G_SPAWN_SEARCH_PATH,
        request.directory.empty() ? nullptr : enterDirectory,
        const_cast<gchar*>(request.directory.c_str()), keepProcessId, &outcome.process, &failure);
  } else {
    launched = g.app_info_launch_uris(app, &item, nullptr, &failure);
  }
  g.object_unref(app);
  if (!launched) return {takeError(g, failure)};
  return outcome;
}

int openDocumentWith(const Launcher& launcher, const text::Text& file, const text::Text& parameters,
                     int show, int wait, const text::Text& verb, const text::Text& directory,
                     int hotKey) {
  // A document has no command-line parameters and the desktop has no hot keys
  // for started programs.
  static_cast<void>(hotKey);
  try {
    const text::Text target = upToNul(file);
    const text::Text action = upToNul(verb);
    const text::Text workingDirectory = upToNul(directory);
    static_cast<void>(upToNul(parameters));

    if (show < 0 || show > 11 || (wait != 0 && wait != 1)) return forms::error::kInvalidArgument;
    // The default action of a document is the only one the desktop knows.
    if (!action.empty() && !isOpenVerb(action)) return forms::error::kNoHandler;

    DocumentRequest request;
    std::optional<std::string> utf8 = text::toUtf8(target);
    if (!utf8 || utf8->empty()) return forms::error::kNoHandler;
    request.target = std::move(*utf8);
    request.isAddress = beginsWithScheme(request.target);
    if (!workingDirectory.empty()) {
      std::optional<std::string> dir = text::toUtf8(workingDirectory);
      struct stat info = {};
      if (!dir || stat(dir->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return forms::error::kNoHandler;
      }
      request.directory = std::move(*dir);
      if (!request.isAddress && request.target.front() != '/') {
        request.target = request.directory + "/" + request.target;
      }
    }
    request.waitForExit = wait == 1;

    const LaunchOutcome outcome = launcher(request);
    if (outcome.error != 0) return outcome.error;
    if (request.waitForExit && outcome.process > 0) waitForExit(outcome.process);
    return 0;
  } catch (const std::bad_alloc&) {
    return forms::error::kOutOfMemory;
  }
}

int openDocument(const text::Text& file, const text::Text& parameters, int show, int wait,
                 const text::Text& verb, const text::Text& directory, int hotKey) {
  return openDocumentWith(launchWithDesktop, file, parameters, show, wait, verb, directory, hotKey);
}

}  // namespace desktop
