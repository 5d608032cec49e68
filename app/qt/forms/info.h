// The Info window, Info of class TInfo: the program's name and version, the notice, the
// author's addresses, the icon and an OK button (BitBtn1), laid out by resources/info.ui.in,
// into which the build writes the product's facts.
//
// Modeless and made once: Show makes it visible, raises and activates it (only raises and
// activates it when it is already shown, nothing reset); OK, Enter, Space and the window's own
// close request hide it again, and the converter window becomes active if Info was. Closing it
// never ends the program. Esc does nothing. Scroll bars appear when the window is made smaller
// than its controls. The icon is drawn sharp at any scale of the screen.
#pragma once

#include <memory>

#include <QWidget>

namespace Ui {
class TInfo;
}

namespace pavik {

class TInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TInfo(QWidget* parent = nullptr);
  ~TInfo() override;

  void Show();
  void Hide();          // the converter window becomes active if this one was
  void BitBtn1Click();  // hides the window

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowSharpImage();

  std::unique_ptr<Ui::TInfo> ui_;
  bool owner_takes_over_ = false;  // decided before hiding: a hidden window is active no more
};

// The process's Info window while it exists.
extern TInfo* Info;

}  // namespace pavik
