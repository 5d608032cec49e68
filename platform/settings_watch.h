// Notices changes of the system's locale configuration, for an event loop to hook into.
//
// Two sources, both without threads: an inotify watch on the directories that hold the
// configuration files, filtered by file name, so that a file replaced by rename, created,
// deleted or rewritten in place is noticed; and, where there is a system bus, the
// PropertiesChanged signal of org.freedesktop.locale1, taken only from the connection that owns
// that name (no other client can fake it).
//
// A configuration file that is a symbolic link is followed: the link's target is watched in its
// own directory, and a link pointed elsewhere moves the watch along. A directory that does not
// exist (or is deleted) is waited for in the nearest one that does, and watched again when it
// comes back. No bus at the start (or a bus that refuses the match) leaves just the file watch,
// quietly; a bus connection that ends (the daemon restarted) is tried again every second until
// the bus is back, each try waiting at most a second for the bus's answers.
//
// Use: give each descriptor of Fds() a read notifier; when one is readable, call Dispatch(),
// and when it returns true call ReadRegionalSettings(). Dispatch never waits, but for the
// bounded wait of a new try at a lost bus. Fds() can change after a Dispatch (the bus
// connection ended, or came back): read it again after each Dispatch. Create the watch before
// the first ReadRegionalSettings so that no change can fall between the two. Nothing here throws; a
// watch that could not be set up has no fds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/locale_settings.h"

namespace pavik {

class SettingsWatch {
 public:
  SettingsWatch();  // the files of SystemLocaleConfigPaths()
  explicit SettingsWatch(const LocaleConfigPaths& paths);
  ~SettingsWatch();
  SettingsWatch(const SettingsWatch&) = delete;
  SettingsWatch& operator=(const SettingsWatch&) = delete;

  // The descriptors to wait on for reading; the watch owns them.
  std::vector<int> Fds() const;

  // Takes every pending event; true when one of them may have changed the settings.
  bool Dispatch();

 private:
  struct Directory {
    int wd;
    std::vector<std::string> names;  // the configuration files in it
  };
  struct Bus;

  bool DispatchFiles();
  void Rewatch();  // the watches laid anew for what the paths lead to now
  void StartRetrying();

  LocaleConfigPaths paths_;
  int inotify_fd_ = -1;
  int retry_fd_ = -1;  // a timer while the bus connection is lost
  std::vector<Directory> directories_;
  std::unique_ptr<Bus> bus_;
};

}  // namespace pavik
