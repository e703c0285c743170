#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorvan::bench {

// A private X server (Xvfb, on the display it chooses itself) with openbox
// managing its windows, as a desktop activates a window when it maps it, and
// a private home folder for the programs run on it, so that no profile of
// the user's is read or written. The X server, the window manager and the
// folder go with the object.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& Name() const { return m_name; }  // ":N"
    const std::string& Home() const { return m_home; }

    // The environment of a program the benchmarks measure: the private
    // home, no session bus (nothing waits on one that is not there), and
    // `displayVariables`, which name the display it is to use
    // ("DISPLAY=:N", or Wayland's).
    std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& displayVariables) const;

private:
    void Start();
    void Stop();

    std::string m_home;
    std::string m_name;
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
};

enum class Output { Shown, Silenced };

// Starts `program` with `arguments` and `environment` ("NAME=value" each),
// its output shown or sent nowhere; throws std::runtime_error when it cannot.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, Output output);

// Ends a process this program started, and reaps it.
void End(pid_t pid);

// Whether a process this program started still runs.
bool Runs(pid_t pid);

}  // namespace zorvan::bench
