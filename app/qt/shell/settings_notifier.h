// The re-read of the regional settings, hooked into the event loop.
//
// Every descriptor of the settings watch gets a read notifier; when the watch reports a change
// of the system's locale configuration, RegionalSettings is read again. The next conversion
// uses the new marks and layout; texts already shown keep the ones they were built with.
#pragma once

#include <map>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace pavik {

class SettingsWatch;

class SettingsNotifier : public QObject {
  Q_OBJECT

 public:
  explicit SettingsNotifier(std::unique_ptr<SettingsWatch> watch, QObject* parent = nullptr);
  ~SettingsNotifier() override;
  SettingsNotifier(const SettingsNotifier&) = delete;
  SettingsNotifier& operator=(const SettingsNotifier&) = delete;

 private:
  void Activated();
  void Rearm();  // one notifier for each descriptor the watch has now

  std::unique_ptr<SettingsWatch> watch_;
  std::map<int, QSocketNotifier*> notifiers_;
};

}  // namespace pavik
