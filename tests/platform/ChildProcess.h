#pragma once
// A forked child running one function, with a pipe on which it can report
// bytes to the parent. The child's exit code is the function's result; a
// child still running when the object goes is killed and reaped.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class ChildProcess {
public:
    template <class Body>
    explicit ChildProcess(Body body) {
        if (pipe(mPipe) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            close(mPipe[0]);
            mPipe[0] = -1;
            _exit(body(*this));
        }
        close(mPipe[1]);
        mPipe[1] = -1;
    }
    ~ChildProcess() {
        if (mPid > 0 && !mReaped) {
            kill();
            wait();
        }
        if (mPipe[0] >= 0) close(mPipe[0]);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return mPid > 0; }

    // In the child: tell the parent something.
    void report(char byte) { (void)!::write(mPipe[1], &byte, 1); }

    // In the parent: the next reported byte, or 0 after the timeout or when
    // the child ended without reporting.
    char nextReport(int timeoutMs = 60000) {
        pollfd ready{mPipe[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1) return 0;
        char byte = 0;
        return ::read(mPipe[0], &byte, 1) == 1 ? byte : 0;
    }

    void kill() { signal(SIGKILL); }
    void signal(int number) { ::kill(mPid, number); }

    // As wait, or -2 while the child still runs after timeoutMs.
    int waitFor(int timeoutMs) {
        for (int waited = 0;; ++waited) {
            int status = 0;
            const pid_t done = waitpid(mPid, &status, WNOHANG);
            if (done == mPid) {
                mReaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (done < 0 && errno != EINTR) return -1;
            if (waited >= timeoutMs) return -2;
            usleep(1000);
        }
    }

    // The exit code, or 128 + the signal that ended the child.
    int wait() {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(mPid, &status, 0);
        } while (done < 0 && errno == EINTR);
        mReaped = true;
        if (done != mPid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t mPid = -1;
    int mPipe[2] = {-1, -1};
    bool mReaped = false;
};
