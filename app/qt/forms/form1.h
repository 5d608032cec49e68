// The converter window, Form1 of class TForm1: the amount field Edit1, the buttons Button1
// ("Lire -> Euro") and Button2 ("Euro -> Lire"), the unit label Label2, the disabled result
// field Edit2 and the menu bar MainMenu1 ("&File" > "&Esci", "&Info"), laid out by
// resources/form1.ui.
//
// The handlers are the window's behaviour in every front end (forms/form1.h), run inside the
// error guard (app/qt/shell/guard.h) that shows what escapes them; this window is their view.
//
// The window cannot be maximized: it asks no window manager for a maximize button or function,
// and where a manager maximizes it anyway it goes back to its normal state at once. The result
// field takes no input, yet its text is drawn in the window's text colour on the window's
// ground, readable in any palette. For screen readers the amount field is named "Importo da
// convertire", the result field by its unit, and the amount field's description is always the
// result and the unit that the window shows, the result as a screen reader is to be told it
// (forms/form1.h); every result is announced on the focused amount field as a new description.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "forms/form1.h"

namespace Ui {
class TForm1;
}

namespace pavik {

class TForm1 : public QMainWindow, private Form1View {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  Form1Handlers& Handlers() { return handlers_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* Control(Form1Control control) const;
  // Form1View, on the uic members of the layout
  std::string Text(Form1Control control) const override;
  void SetText(Form1Control control, std::string_view text) override;
  void FocusControl(Form1Control control) override;
  void Halt(int status) override;
  void Converted(std::string_view spoken) override;

  void KeepResultReadable();
  QString ResultDescription() const;  // the result as spoken, and the unit shown
  void DescribeResult();

  std::unique_ptr<Ui::TForm1> ui_;
  std::string spoken_result_;  // the result shown, as a screen reader is told it
  Form1Handlers handlers_{*this};
};

// The process's converter window while it exists.
extern TForm1* Form1;

}  // namespace pavik
