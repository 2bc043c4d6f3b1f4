// Which of Qt's platforms the program starts on.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <xcb/xcb.h>

#include "vcl/qt/QtNative.h"

namespace vcl::qt {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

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

bool XServerReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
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
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd != -1 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd != -1)
        close(fd);
    return ok;
}

// Qt skips a platform whose plugin is missing and goes on to the next.
bool WaylandPluginInstalled()
{
    const auto list = [](const char* variable) {
        return QString::fromLocal8Bit(Env(variable)).split(u':', Qt::SkipEmptyParts);
    };
    QStringList folders = list("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : list("QT_PLUGIN_PATH"))
        folders << folder + u"/platforms"_qs;
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_qs;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({u"*qwayland*"_qs}, QDir::Files).isEmpty())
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
