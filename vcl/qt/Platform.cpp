// Which of Qt's platforms the program starts on.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <cstddef>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace vcl::qt {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

namespace {

// The platforms Qt 6.4 tries, in its order: QT_QPA_PLATFORM when set,
// otherwise Wayland first wherever a Wayland session shows, then X11.
// Each entry as written ("xcb:arg"); what follows a colon is for the plugin.
std::vector<std::string> PlatformCandidates()
{
    std::string names = Env("QT_QPA_PLATFORM");
    if (names.empty()) {
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr || Env("XDG_SESSION_TYPE") == "wayland";
        names = wayland ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> candidates;
    std::size_t from = 0;
    while (from <= names.size()) {
        std::size_t to = names.find(';', from);
        if (to == std::string::npos)
            to = names.size();
        if (to > from && names[from] != ':')
            candidates.push_back(names.substr(from, to - from));
        from = to + 1;
    }
    return candidates;
}

bool Connects(int family, const sockaddr* address, socklen_t length)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd != -1 && connect(fd, address, length) == 0;
    if (fd != -1)
        close(fd);
    return ok;
}

bool UnixSocketListens(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
    if (path.empty() || offset + path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return Connects(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
}

// Whether anything listens where xcb would connect for DISPLAY
// ([protocol/][host]:number[.screen], or a socket's path): a socket
// connect, without the X handshake, which the toolkit does next anyway.
bool XServerReachable()
{
    const std::string display = Env("DISPLAY");
    if (display.empty())
        return false;
    if (display.front() == '/')
        return UnixSocketListens(display.substr(0, display.rfind(':')), false) || UnixSocketListens(display, false);
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size())
        return false;
    std::string host = display.substr(0, colon);
    std::string protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    const std::string rest = display.substr(colon + 1);
    const std::string number = rest.substr(0, rest.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5)
        return false;
    const bool local = protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
    if (local) {
        const std::string path = "/tmp/.X11-unix/X" + number;
        return UnixSocketListens(path, true) || UnixSocketListens(path, false);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + std::stoi(number));
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (const addrinfo* a = found; a != nullptr && !ok; a = a->ai_next)
        ok = Connects(a->ai_family, a->ai_addr, a->ai_addrlen);
    freeaddrinfo(found);
    return ok;
}

// The socket libwayland-client would connect to; empty when there is none.
std::string WaylandSocketPath()
{
    const std::string name = Env("WAYLAND_DISPLAY").empty() ? "wayland-0" : Env("WAYLAND_DISPLAY");
    if (name.front() == '/')
        return name;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CompositorReachable()
{
    // A socket the session handed over: the toolkit takes it as it is.
    if (const char* fd = std::getenv("WAYLAND_SOCKET"))
        return fcntl(std::atoi(fd), F_GETFD) != -1;
    return UnixSocketListens(WaylandSocketPath(), false);
}

// Qt skips a platform whose plugin is missing and goes on to the next.
bool WaylandPluginInstalled()
{
    const auto list = [](const char* variable) {
        return QString::fromLocal8Bit(Env(variable)).split(u':', Qt::SkipEmptyParts);
    };
    QStringList folders = list("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : list("QT_PLUGIN_PATH"))
        folders << folder + u"/platforms"_s;
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({u"*qwayland*"_s}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// Qt aborts the process when no platform it tries can reach its display;
// ask first, platform by platform, as Qt will. Those that cannot start are
// left out of Qt's list, which would only warn about each on its way.
}  // namespace

TDisplayChoice ChooseDisplay()
{
    const std::vector<std::string> candidates = PlatformCandidates();
    std::string problems;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string platform = candidates[i].substr(0, candidates[i].find(':'));
        std::string problem;
        if (platform == "xcb") {
            if (!XServerReachable())
                problem = "no X server at DISPLAY=" + Env("DISPLAY");
        } else if (platform.compare(0, 7, "wayland") == 0) {
            if (!WaylandPluginInstalled())
                problem = "no Qt platform plugin for Wayland (qt6-wayland)";
            else if (!CompositorReachable())
                problem = "no Wayland compositor at WAYLAND_DISPLAY=" +
                          (Env("WAYLAND_DISPLAY").empty() ? std::string("wayland-0") : Env("WAYLAND_DISPLAY"));
        }  // offscreen, vnc and the like need no display here
        if (problem.empty()) {
            std::string rest;
            for (std::size_t j = i; i > 0 && j < candidates.size(); ++j)
                rest += (rest.empty() ? "" : ";") + candidates[j];
            return {std::string(), rest};
        }
        problems += (problems.empty() ? "" : ", ") + problem;
    }
    return {problems.empty() ? std::string("no Qt platform named in QT_QPA_PLATFORM") : problems, std::string()};
}

}  // namespace vcl::qt
