// The output of a child process a test started, read line by line from the
// pipe it writes to: each line whole, a wait bounded by a hang guard.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class ChildOutput {
public:
    explicit ChildOutput(int fd = -1) : m_fd(fd) {}
    // The next line, waiting at most timeoutMs for more output; false at the
    // end of the output or after the wait.
    bool readLine(std::string& line, int timeoutMs) {
        line.clear();
        for (;;) {
            if (const size_t nl = m_buffer.find('\n'); nl != std::string::npos) {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0) return false;
            m_buffer.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
};

}  // namespace testsupport
