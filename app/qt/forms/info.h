// The Info window, Info of class TInfo: the program's name and version, the notice, the
// author's addresses, the icon and an OK button (BitBtn1), laid out by resources/info.ui.in,
// into which the build writes the product's facts.
//
// Modeless and made once; what Show, Hide, OK (Enter, Space) and the window's own close request
// do is the Info window's behaviour in every front end (forms/info.h), and this window is its
// view. Esc does nothing. Scroll bars appear when the window is made smaller than its
// controls. The icon is drawn sharp at any scale of the screen.
#pragma once

#include <memory>

#include <QWidget>

#include "forms/info.h"

namespace Ui {
class TInfo;
}

namespace pavik {

class TInfo : public QWidget, private InfoView {
  Q_OBJECT

 public:
  explicit TInfo(QWidget* parent = nullptr);
  ~TInfo() override;

  InfoHandlers& Handlers() { return handlers_; }
  void Show() { handlers_.Show(); }
  void Hide() { handlers_.Hide(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* Control(InfoControl control) const;
  // InfoView, on the toolkit's widget: the first Show has the window laid out already
  void ShowWindow(InfoControl focus) override;
  void HideWindow() override;
  bool Active() const override;
  void ActivateMainForm() override;

  void ShowSharpImage();

  std::unique_ptr<Ui::TInfo> ui_;
  InfoHandlers handlers_{*this};
};

// The process's Info window while it exists.
extern TInfo* Info;

}  // namespace pavik
