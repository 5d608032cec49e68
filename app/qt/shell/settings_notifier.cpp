/*
 * Watches the settings descriptors from the event loop. The constructor arms one read notifier for
 * each descriptor. Each activation lets the watch dispatch, reads RegionalSettings again when the
 * watch reports a change, then re-arms, so that the notifiers match the descriptors the watch has
 * at that moment.
 */
#include "app/qt/shell/settings_notifier.h"

#include <set>

#include <QSocketNotifier>

#include "app/qt/shell/guard.h"
#include "platform/settings_source.h"
#include "platform/settings_watch.h"

namespace pavik {

SettingsNotifier::SettingsNotifier(std::unique_ptr<SettingsWatch> watch, QObject* parent)
    : QObject(parent), watch_(std::move(watch)) {
  Rearm();
}

SettingsNotifier::~SettingsNotifier() = default;

void SettingsNotifier::Activated() {
  Guard([this] {
    if (watch_->Dispatch()) ReadRegionalSettings();
    Rearm();
  });
}

void SettingsNotifier::Rearm() {
  std::set<int> wanted;
  if (watch_ != nullptr) {
    for (int fd : watch_->Fds()) wanted.insert(fd);
  }
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (wanted.count(it->first) == 0) {
      // This may run inside the notifier's own signal.
      it->second->setEnabled(false);
      // Deleted later rather than at once, since deleting the sender during its own activated
      // signal would pull the object from under the running slot.
      it->second->deleteLater();
      it = notifiers_.erase(it);
    } else {
      ++it;
    }
  }
  // A descriptor that is already watched keeps its notifier; only new ones get one, parented to
  // this object so they are deleted with it.
  for (int fd : wanted) {
    if (notifiers_.count(fd) != 0) continue;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { Activated(); });
    notifiers_.emplace(fd, notifier);
  }
}

}  // namespace pavik
