#include "private_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace zorvan::bench {

namespace {

std::string MakePrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvan-startup-bench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a private folder in " + pattern);
    }
    return pattern;
}

// The display number Xvfb writes to the pipe once it listens.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    return number;
}

// The window manager is running once it owns the screen's WM_S0 selection.
bool WindowManagerRuns(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 5, "WM_S0"), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            runs = owner && owner->owner != XCB_NONE;
            free(owner);
            free(atom);
        }
    }
    xcb_disconnect(connection);
    return runs;
}

}  // namespace

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, Output output) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Silenced) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int failure = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Runs(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

PrivateDisplay::PrivateDisplay() : m_home(MakePrivateFolder()) {
    try {
        Start();
    } catch (...) {
        Stop();
        throw;
    }
}

PrivateDisplay::~PrivateDisplay() { Stop(); }

std::vector<std::string> PrivateDisplay::ProgramEnvironment(const std::vector<std::string>& displayVariables) const {
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    environment.insert(environment.end(), displayVariables.begin(), displayVariables.end());
    environment.insert(environment.end(),
                       {"HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/config", "XDG_RUNTIME_DIR=" + m_home,
                        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_home + "/no-bus"});
    return environment;
}

void PrivateDisplay::Start() {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    fcntl(displayPipe[0], F_SETFD, FD_CLOEXEC);
    m_server = Spawn("Xvfb",
                     {"-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                     {"PATH=/usr/bin:/bin"}, Output::Silenced);
    close(displayPipe[1]);
    m_name = ":" + ReadDisplayNumber(displayPipe[0]);
    close(displayPipe[0]);

    m_windowManager =
        Spawn("openbox", {"--sm-disable"},
              {"PATH=/usr/bin:/bin", "DISPLAY=" + m_name, "HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/config"},
              Output::Silenced);
    for (int tries = 0; !WindowManagerRuns(m_name); ++tries) {
        if (tries == 100) {
            throw std::runtime_error("openbox did not start within 10 s (is the openbox package installed?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void PrivateDisplay::Stop() {
    if (m_windowManager > 0) {
        End(m_windowManager);
    }
    if (m_server > 0) {
        End(m_server);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

}  // namespace zorvan::bench
