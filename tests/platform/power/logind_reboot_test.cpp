// The restart request against a real D-Bus peer: python3-dbusmock's logind
// template on a private bus that stands in for the system bus.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "logind_reboot.h"

namespace {

// Starts argv[0] from PATH with stdout on outFd (or /dev/null) and stderr on
// /dev/null; the child dies with the test process, so nothing is left behind.
pid_t Spawn(const std::vector<std::string>& argv, int outFd = -1) {
  pid_t child = fork();
  // This is the parent's way out, and also that of a failed fork, whose -1 is later skipped by
  // Stop.
  if (child != 0) return child;
  // Has to come before execvp; the setting stays in force across the exec of an ordinary program.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  // A descriptor made by dup2 does not inherit close-on-exec, so the copy at 1 survives execvp
  // while a pipe end opened with O_CLOEXEC closes.
  dup2(outFd >= 0 ? outFd : null, 1);
  dup2(null, 2);
  // The pointers lead into the strings of argv, which stay alive until execvp replaces the
  // process. The list must end in a null pointer.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp failed. _exit skips the exit handlers and buffered output that the
  // child copied from the test process.
  _exit(127);
}

// The check matters for processes that were never started: kill with -1 would signal every process
// the user may signal. Waiting afterwards reaps the child and makes sure it is gone before the
// caller goes on.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A child ended by a signal gives -1, which no exit code can equal.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads fd until it closes or the deadline passes.
std::string ReadUntilClosed(int fd, std::chrono::seconds within, bool untilNewline = false) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Each wait lasts at most 100 ms so that the deadline is looked at regularly; a timeout and an
    // interrupted poll both just go round again.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // For a writer that stays alive and keeps its end open, such as a daemon, the end of the file
    // would not come before the deadline.
    if (untilNewline && text.find('\n') != std::string::npos) break;
  }
  return text;
}

// Runs a command and returns its standard output; nullopt when it fails.
std::optional<std::string> Output(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  pid_t child = Spawn(argv, pipeFds[1]);
  // While the parent holds a write end, the read below cannot see the end of the file, even after
  // the child has exited.
  close(pipeFds[1]);
  std::string text = ReadUntilClosed(pipeFds[0], std::chrono::seconds(30));
  close(pipeFds[0]);
  // Waiting comes after reading, because a child with more output than the pipe holds would block
  // and never exit.
  if (Wait(child) != 0) return std::nullopt;
  return text;
}

// LogindReboot in a child process, so that a hang fails the test instead of
// stopping it; nullopt when it had not returned after a generous bound.
std::optional<bool> BoundedReboot() {
  pid_t child = fork();
  if (child == 0) _exit(platform::LogindReboot() ? 1 : 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // With WNOHANG, waitpid returns 0 as long as the child runs, so the loop looks again every 20 ms
  // until the deadline.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each test its own folder and points DBUS_SYSTEM_BUS_ADDRESS at a bus inside it. The
// variable is how the choice of bus reaches the forked request, gdbus and the mock, which all
// inherit the environment, so it must be set before they start.
class LogindRebootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string; folder_ takes the
    // name only once the folder exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "tovik-bus-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }

  void TearDown() override {
    // The mock is a client of the bus, so it goes first. Both are gone before the folder with the
    // bus's socket is removed. A test that started neither leaves both ids at -1, which Stop
    // skips.
    Stop(mock_);
    Stop(bus_);
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::filesystem::remove_all(folder_);
  }

  // A private bus with the permissive policy the mock needs, named as the system bus.
  void StartBus() {
    const std::string config = folder_ + "/bus.conf";
    // The stream is a temporary, closed at the end of this statement, so the daemon finds the
    // complete file.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n  <type>session</type>\n  <listen>unix:path="
                          << folder_
                          << "/bus</listen>\n  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                             "  </policy>\n</busconfig>\n";
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    // With --nofork the daemon remains the process whose id is kept here, so Stop reaches it. It
    // prints its address on descriptor 1, which is the pipe.
    bus_ = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"},
                 pipeFds[1]);
    // If the daemon exits early, its end closes and the read below returns at once instead of
    // using up its ten seconds.
    close(pipeFds[1]);
    std::string address = ReadUntilClosed(pipeFds[0], std::chrono::seconds(10), true);
    close(pipeFds[0]);
    // The newline shows that the address arrived whole; it is then cut off, as it is no part of
    // the address.
    ASSERT_NE(address.find('\n'), std::string::npos) << "dbus-daemon did not start";
    address.resize(address.find('\n'));
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  }

  void StartLogindMock() {
    mock_ = Spawn({"/usr/bin/python3", "-m", "dbusmock", "--template", "logind"});
    // Starting the mock does not mean it is on the bus yet, so this waits until the name has an
    // owner. The 20 seconds of gdbus end before the 30 that Output allows for reading.
    ASSERT_TRUE(Output({"gdbus", "wait", "--system", "--timeout", "20", "org.freedesktop.login1"}))
        << "the logind mock did not appear";
  }

  // Calls a method on the mock's logind object; args follow as separate words, each parsed by
  // gdbus. An error reply makes gdbus fail, which comes back as nullopt.
  std::optional<std::string> MockCall(const std::string& method,
                                      const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"gdbus",
                                     "call",
                                     "--system",
                                     "--dest",
                                     "org.freedesktop.login1",
                                     "--object-path",
                                     "/org/freedesktop/login1",
                                     "--method",
                                     method};
    argv.insert(argv.end(), args.begin(), args.end());
    return Output(argv);
  }

  std::string folder_;
  pid_t bus_ = -1;
  pid_t mock_ = -1;
};

TEST_F(LogindRebootTest, AsksLogindNonInteractively) {
  // An ASSERT inside a helper leaves only that helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartLogindMock());
  EXPECT_EQ(BoundedReboot(), std::optional<bool>(true));
  std::optional<std::string> calls = MockCall("org.freedesktop.DBus.Mock.GetCalls");
  ASSERT_TRUE(calls);
  // The mock's record of the call in gdbus's notation: one argument, the boolean false, which is
  // logind's "interactive" flag.
  EXPECT_NE(calls->find("'Reboot', [<false>]"), std::string::npos) << *calls;
}

TEST_F(LogindRebootTest, RefusalIsFailure) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartLogindMock());
  // Puts a Reboot that raises an error in place of the template's: it takes one boolean ("b"),
  // returns nothing (""), and its body is the line of Python.
  ASSERT_TRUE(MockCall("org.freedesktop.DBus.Mock.AddMethod",
                       {"org.freedesktop.login1.Manager", "Reboot", "b", "",
                        "raise dbus.exceptions.DBusException('refused', "
                        "name='org.freedesktop.login1.NotAllowed')"}));
  EXPECT_EQ(BoundedReboot(), std::optional<bool>(false));
}

// The bus runs, but nobody owns logind's name, and the configuration names no service folder from
// which it could be started.
TEST_F(LogindRebootTest, NoLogindOnTheBus) {
  ASSERT_NO_FATAL_FAILURE(StartBus());
  EXPECT_EQ(BoundedReboot(), std::optional<bool>(false));
}

TEST_F(LogindRebootTest, UnreachableBus) {
  // Nothing ever creates this socket, so the connection itself fails.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + folder_ + "/none").c_str(), 1);
  EXPECT_EQ(BoundedReboot(), std::optional<bool>(false));
}

// A bus that accepts the connection and then never answers: the request gives
// up on its own instead of holding the caller.
TEST_F(LogindRebootTest, SilentBus) {
  const std::string path = folder_ + "/silent";
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure was zeroed, and copying at most one byte less than the field holds leaves the
  // terminating zero in place.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections to a listening socket by itself, so the client connects
  // although the test never calls accept.
  ASSERT_EQ(listen(listener, 4), 0);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
  // False and not nullopt: the request must return by itself before BoundedReboot's 30 seconds run
  // out.
  EXPECT_EQ(BoundedReboot(), std::optional<bool>(false));
  close(listener);
}

}  // namespace
