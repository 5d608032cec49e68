/*
 * Tests SettingsWatch, whose Fds gives the descriptors an event loop polls and whose Dispatch
 * answers whether the watched locale settings changed since the last call. The FileWatch fixture
 * points the system bus address at a socket that does not exist, so only the file side is seen and
 * Fds holds one descriptor. Those tests write, rename, delete and symlink files in a scratch
 * folder, and check that Dispatch is true once per change and false afterwards. The BusWatch
 * fixture starts a private dbus-daemon, points DBUS_SYSTEM_BUS_ADDRESS at its socket, and sends
 * PropertiesChanged signals from clients that do or do not own localed's name. There Fds holds two
 * descriptors, and the tests wait through ChangeSeenWithin.
 */
#include "platform/settings_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace pavik {
namespace {

using test::ScopedEnv;
using test::ScratchDir;
using test::TestLocales;
using test::WriteFile;

// Polls all descriptors at once and is true if any has input before the timeout; a timeout of 0
// makes it a check that does not block, and a poll error also gives false.
bool Readable(const std::vector<int>& fds, int timeout_ms) {
  std::vector<pollfd> polled;
  for (const int fd : fds) polled.push_back({fd, POLLIN, 0});
  return poll(polled.data(), polled.size(), timeout_ms) > 0;
}

// Waits as an event loop would: Dispatch only when a descriptor is readable. The limit only
// bounds a failing wait; a passing one returns as soon as the event is in.
bool ChangeSeenWithin(SettingsWatch& watch, std::chrono::milliseconds limit) {
  // The deadline is fixed once, so wakeups that Dispatch rejects do not stretch the wait: with a
  // 300 ms limit and an ignored signal at 100 ms, the next poll waits only about 200 ms.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Stopping at zero also keeps a negative count from reaching poll, which would take it as an
    // endless wait.
    if (left.count() <= 0) return false;
    // Fds is asked again on every pass because a reconnected bus brings a new descriptor; a wakeup
    // whose Dispatch finds no change loops back to wait for the time left.
    if (Readable(watch.Fds(), static_cast<int>(left.count())) && watch.Dispatch()) return true;
  }
}

// std::filesystem::rename replaces an existing target and throws on failure, so a failed step ends
// the test instead of passing silently.
void Rename(const std::string& from, const std::string& to) { std::filesystem::rename(from, to); }

// ---- The file watch ---------------------------------------------------------------------------

class FileWatch : public ::testing::Test {
 protected:
  // No system bus: these tests see the file watch alone, whatever the machine has.
  ScopedEnv no_bus_{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/pavik-test-bus"};
  // Declared before conf_ and temp_, which are built from it in declaration order.
  ScratchDir dir_;
  std::string conf_ = dir_ / "locale.conf";
  // The temporary file sits in the watched folder, so the rename is a replacement within one
  // directory, as tools that save by rename do.
  std::string temp_ = dir_ / "locale.conf.new";
};

TEST_F(FileWatch, ReplacingTheFileByRenameIsNoticedEveryTime) {
  // Keeps LOCPATH at the test locales for the whole test, which ReadSystemSettings and
  // SettingsOfLocale need for the locales named below.
  const TestLocales locales;
  WriteFile(conf_, "LANG=en_US.UTF-8\n");
  SettingsWatch watch({{conf_}});
  // No bus can be reached, so the only descriptor is the file watch.
  ASSERT_EQ(watch.Fds().size(), 1u);
  // A file that existed before the watch is not a change.
  EXPECT_FALSE(watch.Dispatch()) << "nothing has happened yet";

  for (const char* locale : {"it_IT.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
    WriteFile(temp_, std::string("LANG=") + locale + "\n");
    // A write to another name in the same folder must not count, even though the folder is
    // watched.
    EXPECT_FALSE(watch.Dispatch()) << "the temporary file is not the configuration";
    Rename(temp_, conf_);
    // Checks the descriptor itself, since an event loop only calls Dispatch when it wakes.
    EXPECT_TRUE(Readable(watch.Fds(), 0)) << "the descriptor wakes the event loop";
    EXPECT_TRUE(watch.Dispatch()) << "replaced by " << locale;
    // Dispatch consumes what is pending, so one rename is reported once.
    EXPECT_FALSE(watch.Dispatch()) << "the event was taken";
    // The contents read back after the change are the new locale's, so a reader acting on the
    // event sees the replacement.
    EXPECT_EQ(ReadSystemSettings({{conf_}}), SettingsOfLocale(locale, locale));
  }
  // After three replacements the watch still sees the newest file edited in place.
  WriteFile(conf_, "LANG=nl_NL.UTF-8\n");
  // The watch follows the name and not the first file it saw, which three renames have replaced.
  EXPECT_TRUE(watch.Dispatch());
}

TEST_F(FileWatch, EditingInPlaceIsNoticed) {
  WriteFile(conf_, "LANG=en_US.UTF-8\n");
  SettingsWatch watch({{conf_}});
  // Dispatch is called without polling first, so the event of the write must already be pending
  // when WriteFile returns.
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "rewritten";
  {
    // Append mode changes the file without truncating it: a second kind of in-place edit.
    std::FILE* file = std::fopen(conf_.c_str(), "a");
    ASSERT_NE(file, nullptr);
    std::fputs("LC_NUMERIC=de_DE.UTF-8\n", file);
    std::fclose(file);
  }
  EXPECT_TRUE(watch.Dispatch()) << "appended to";
  {
    std::FILE* file = std::fopen(conf_.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // Opening and closing the file without writing must not count as a change.
  EXPECT_FALSE(watch.Dispatch()) << "only read";
}

TEST_F(FileWatch, CreatingDeletingAndMovingAwayAreNoticed) {
  // Even with the file absent the watch has its one descriptor, so it is watching the folder for
  // the name to appear.
  SettingsWatch watch({{conf_}});  // the file does not exist yet, as /etc/locale.conf on Debian
  ASSERT_EQ(watch.Fds().size(), 1u);
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "created";
  std::filesystem::remove(conf_);
  EXPECT_TRUE(watch.Dispatch()) << "deleted";
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  // Asserted, since the rename below only means something once the recreated file has been seen.
  ASSERT_TRUE(watch.Dispatch());
  Rename(conf_, dir_ / "locale.conf.old");
  EXPECT_TRUE(watch.Dispatch()) << "renamed away";
}

TEST_F(FileWatch, OtherFilesOfTheDirectoryAreIgnored) {
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  SettingsWatch watch({{conf_}});
  // Each name is a prefix, suffix or variant of locale.conf, so only a match of the whole name may
  // count.
  for (const char* name : {"locale", "locale.conf~", "locale.co", "xlocale.conf"}) {
    const std::string other = dir_ / name;
    WriteFile(other, "LANG=de_DE.UTF-8\n");
    Rename(other, other + ".moved");
    std::filesystem::remove(other + ".moved");
    // The folder's descriptor does wake for these files, so the filtering happens in Dispatch,
    // which consumes them and returns false.
    EXPECT_TRUE(Readable(watch.Fds(), 0)) << "the directory saw " << name;
    EXPECT_FALSE(watch.Dispatch()) << name;
  }
}

TEST_F(FileWatch, EveryFileOfTheListIsWatchedWhateverItsDirectory) {
  std::filesystem::create_directory(dir_.path() / "default");
  const std::string fallback = dir_ / "default/locale";
  const std::string third = dir_ / "default/locale.extra";
  // Two existing folders and one missing one still share a single descriptor.
  SettingsWatch watch({{conf_, fallback, third, dir_ / "missing/locale"}});
  ASSERT_EQ(watch.Fds().size(), 1u) << "one inotify descriptor for every directory";
  WriteFile(fallback, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "the fallback file";
  WriteFile(third, "LANG=it_IT.UTF-8\n");
  // A second file of a folder that is already watched is still reported on its own.
  EXPECT_TRUE(watch.Dispatch()) << "the second file of the same directory";
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "the first file";
}

TEST_F(FileWatch, NothingToWatchGivesNoDescriptors) {
  // An empty list, with no bus reachable, leaves nothing to poll and nothing to report.
  SettingsWatch empty(LocaleConfigPaths{});
  EXPECT_TRUE(empty.Fds().empty());
  EXPECT_FALSE(empty.Dispatch());
}

TEST_F(FileWatch, AMissingOrDeletedDirectoryIsWatchedAgainWhenItComesBack) {
  const std::string sub = dir_ / "sub", deeper = dir_ / "a";
  // conf lies under one missing folder, nested under two.
  const std::string conf = sub + "/locale.conf", nested = deeper + "/b/locale";
  SettingsWatch watch({{conf, nested}});
  ASSERT_EQ(watch.Fds().size(), 1u) << "the nearest folder that exists is watched";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "missing at the start" : "deleted and created again");
    std::filesystem::create_directory(sub);
    // The folder appearing is itself a change: the watch has moved down to it and must report it.
    EXPECT_TRUE(watch.Dispatch()) << "the folder appeared";
    WriteFile(conf, "LANG=it_IT.UTF-8\n");
    EXPECT_TRUE(watch.Dispatch()) << "the file in it";
    WriteFile(conf, "LANG=de_DE.UTF-8\n");
    EXPECT_TRUE(watch.Dispatch()) << "edited in place";
    // remove_all deletes the file and then the folder; this is reported as one change, and the
    // false that follows shows nothing was left pending. The second round shows the watch fell
    // back to the parent.
    std::filesystem::remove_all(sub);
    EXPECT_TRUE(watch.Dispatch()) << "the folder went";
    EXPECT_FALSE(watch.Dispatch());
  }
  // Both missing levels come back in one call, and one Dispatch covers them.
  std::filesystem::create_directories(deeper + "/b");
  EXPECT_TRUE(watch.Dispatch()) << "two levels missing";
  WriteFile(nested, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "found two levels down";
}

TEST_F(FileWatch, ASymlinkedConfigurationIsFollowedToItsTarget) {
  std::filesystem::create_directory(dir_.path() / "real");
  const std::string target = dir_ / "real/locale.conf", other = dir_ / "real/other.conf";
  WriteFile(target, "LANG=it_IT.UTF-8\n");
  WriteFile(other, "LANG=de_DE.UTF-8\n");
  // The relative target resolves against the link's folder, dir_, not the working directory.
  std::filesystem::create_symlink("real/locale.conf", conf_);  // relative to the link's folder
  SettingsWatch watch({{conf_}});
  WriteFile(target, "LANG=nl_NL.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "the target edited in place";
  WriteFile(other, "LANG=en_US.UTF-8\n");
  // Only the target is watched, not the whole of its folder.
  EXPECT_FALSE(watch.Dispatch()) << "another file beside the target";

  // The link pointed elsewhere, as a package manager would: a new link renamed over it.
  std::filesystem::create_symlink(other, temp_);
  Rename(temp_, conf_);
  // Replacing the link counts, and the watch resolves it again to the new target.
  EXPECT_TRUE(watch.Dispatch()) << "the link now leads elsewhere";
  WriteFile(other, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch()) << "the new target is watched";
  WriteFile(target, "LANG=de_DE.UTF-8\n");
  // The old target is dropped when the link moves on.
  EXPECT_FALSE(watch.Dispatch()) << "the old target is not";
}

TEST_F(FileWatch, DefaultWatchFollowsTheConfiguredPaths) {
  // The test relies on the default constructor taking its paths from this variable.
  const ScopedEnv config("PAVIK_LOCALE_CONFIG", conf_);
  SettingsWatch watch;
  WriteFile(temp_, "LANG=it_IT.UTF-8\n");
  Rename(temp_, conf_);
  EXPECT_TRUE(watch.Dispatch());
}

TEST_F(FileWatch, RelativePathsWatchTheWorkingDirectory) {
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // A relative path is resolved when the watch is built: the working directory is restored before
  // the write, and the change is still seen.
  SettingsWatch watch({{"locale.conf"}});
  std::filesystem::current_path(old_cwd);
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch());
}

// ---- The system bus ---------------------------------------------------------------------------

// A bus daemon of the test's own, standing in for the system bus.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& socket) { Start(socket); }
  // Reads the first output line as the bus address and the second as the daemon's pid. If either
  // is missing the fields stay empty or 0, running() is false, and SetUp reports it.
  void Start(const std::string& socket) {
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:path=" +
        socket;
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return;
    char line[512];
    if (std::fgets(line, sizeof line, out) != nullptr) address_ = Chomped(line);
    if (std::fgets(line, sizeof line, out) != nullptr) pid_ = std::stoi(line);
    // With --fork the foreground process exits after printing, so pclose returns while the daemon
    // runs on.
    pclose(out);
  }
  ~PrivateBus() { Stop(); }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }
  // Both an address and a pid are needed for a usable bus.
  bool running() const { return pid_ > 0 && !address_.empty(); }
  // Returns once the daemon is gone (it is not our child: kill(0) tells), so that a new one
  // can take the same socket.
  void Stop() {
    if (pid_ > 0 && kill(pid_, SIGTERM) == 0) {
      // Waits at most 1000 × 10 ms = 10 s for the process to vanish, then gives up.
      for (int waited = 0; waited < 1000 && kill(pid_, 0) == 0; ++waited) usleep(10000);
    }
    // Cleared even if the signal failed, so the destructor does not signal the same pid again
    // after an explicit Stop.
    pid_ = 0;
    address_.clear();
  }

 private:
  static std::string Chomped(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  std::string address_;
  pid_t pid_ = 0;
};

// A client of the private bus that sends property-change signals as localed would.
class Sender {
 public:
  // `localed`: the sender takes localed's bus name first, as the real service does.
  Sender(const std::string& address, bool localed) {
    // Any failure below leaves bus_ null, which connected() reports.
    if (sd_bus_new(&bus_) < 0) return;
    // set_bus_client makes this a client of a bus daemon rather than a direct peer. sd_bus_start
    // connects, and only the localed sender then asks for the name.
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0 ||
        (localed && sd_bus_request_name(bus_, "org.freedesktop.locale1", 0) < 0)) {
      bus_ = sd_bus_unref(bus_);
    }
  }
  ~Sender() { sd_bus_flush_close_unref(bus_); }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  bool connected() const { return bus_ != nullptr; }
  // Flushing makes sure the release has reached the daemon before the test goes on.
  bool ReleaseName() {
    return sd_bus_release_name(bus_, "org.freedesktop.locale1") >= 0 && sd_bus_flush(bus_) >= 0;
  }
  bool PropertiesChanged(const char* path, const char* interface) {
    // The body matches "sa{sv}as": the interface name, an empty changed-properties dictionary (0
    // entries), and a list of 1 invalidated property, "Locale".
    const int sent = sd_bus_emit_signal(bus_, path, "org.freedesktop.DBus.Properties",
                                        "PropertiesChanged", "sa{sv}as", interface, 0, 1, "Locale");
    // Flushed so that the signal is on its way before the test starts waiting for it.
    return sent >= 0 && sd_bus_flush(bus_) >= 0;
  }

 private:
  sd_bus* bus_ = nullptr;
};

class BusWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test here when the daemon or either client could not start, rather than failing
    // every wait later.
    ASSERT_TRUE(bus_.running()) << "dbus-daemon (tools/deps/locales.txt) could not be started";
    ASSERT_TRUE(sender_.connected());
    ASSERT_TRUE(impostor_.connected());
  }

  ScratchDir dir_;
  // Its socket sits in dir_, which is declared first and so exists already.
  PrivateBus bus_{dir_ / "bus"};
  // As the real system bus's address, without the daemon's id: a restarted daemon has a new one.
  ScopedEnv system_bus_{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir_ / "bus")};
  // sender_ owns localed's name. impostor_ is on the same bus without it. Both need bus_ to have
  // been built before them.
  Sender sender_{bus_.address(), true};
  Sender impostor_{bus_.address(), false};
  std::string conf_ = dir_ / "locale.conf";
};

// kLimit only bounds waits that should succeed, which return early. kQuiet is how long a wait that
// must see nothing lasts, so each such check takes the full 300 ms.
constexpr auto kLimit = std::chrono::seconds(10);
constexpr auto kQuiet = std::chrono::milliseconds(300);

TEST_F(BusWatch, LocaledsPropertyChangeIsNoticed) {
  SettingsWatch watch({{conf_}});
  // Two descriptors: the file watch and the bus connection.
  ASSERT_EQ(watch.Fds().size(), 2u) << "the file watch and the bus";
  // Three rounds show that the match keeps working after the first signal.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
    EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "round " << round;
  }
}

TEST_F(BusWatch, OtherPropertyChangesAreIgnored) {
  SettingsWatch watch({{conf_}});
  // Each signal gets only one of path and interface right, so both must match for a change.
  ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/hostname1", "org.freedesktop.hostname1"));
  ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.hostname1"));
  ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/hostname1", "org.freedesktop.locale1"));
  EXPECT_FALSE(ChangeSeenWithin(watch, kQuiet));
  // The same connection still hears the one that matters.
  ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit));
}

TEST_F(BusWatch, FilesAreStillWatchedBesideTheBus) {
  SettingsWatch watch({{conf_}});
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit));
}

TEST_F(BusWatch, OnlyTheLocaleServiceItselfIsHeard) {
  SettingsWatch watch({{conf_}});
  for (int round = 0; round < 2; ++round) {
    // Two rounds show that an ignored signal does not disturb later ones.
    ASSERT_TRUE(impostor_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
    EXPECT_FALSE(ChangeSeenWithin(watch, kQuiet)) << "a client that does not own the name";
  }
  ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit));
}

TEST_F(BusWatch, AServiceStartedAfterTheWatchIsHeard) {
  // The service is started on demand: its name has a new owner after the watch exists.
  SettingsWatch watch({{conf_}});
  {
    // Releasing the name is not reported as a change by itself.
    ASSERT_TRUE(sender_.ReleaseName());
    EXPECT_FALSE(ChangeSeenWithin(watch, kQuiet));
    Sender later(bus_.address(), true);
    ASSERT_TRUE(later.connected());
    ASSERT_TRUE(sender_.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
    // The former owner is still connected, yet it is ignored, so the watch follows the name's
    // current owner.
    EXPECT_FALSE(ChangeSeenWithin(watch, kQuiet)) << "the former owner is no longer the service";
    ASSERT_TRUE(later.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
    EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "the new owner is";
  }
}

TEST_F(BusWatch, ABusThatRestartsIsConnectedAgain) {
  SettingsWatch watch({{conf_}});
  ASSERT_EQ(watch.Fds().size(), 2u);
  // The daemon exits, and the connection it held is dropped.
  bus_.Stop();
  // Losing the bus counts as a change, since a change might have been missed while it was gone.
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "a change may have gone by";
  WriteFile(conf_, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "the file watch goes on";

  // Stop waited for the old daemon to exit, so the socket path can be taken again.
  bus_.Start(dir_ / "bus");
  ASSERT_TRUE(bus_.running());
  // Reconnecting is reported as a change, for the same reason as losing the bus.
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "connected again";
  // Still two descriptors: the new connection replaced the old one rather than being added beside
  // it.
  EXPECT_EQ(watch.Fds().size(), 2u) << "the file watch and the new connection";
  Sender localed(bus_.address(), true);
  ASSERT_TRUE(localed.connected());
  ASSERT_TRUE(localed.PropertiesChanged("/org/freedesktop/locale1", "org.freedesktop.locale1"));
  EXPECT_TRUE(ChangeSeenWithin(watch, kLimit)) << "the service heard on the new bus";
}

TEST(NoBus, QuietlyJustTheFileWatch) {
  const ScratchDir dir;
  // This socket is never created. The watch is still built, without the bus.
  const ScopedEnv no_bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir / "no-bus-here"));
  const std::string conf = dir / "locale.conf";
  SettingsWatch watch({{conf}});
  EXPECT_EQ(watch.Fds().size(), 1u);
  WriteFile(conf, "LANG=it_IT.UTF-8\n");
  EXPECT_TRUE(watch.Dispatch());
}

}  // namespace
}  // namespace pavik
