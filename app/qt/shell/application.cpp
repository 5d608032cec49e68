#include "app/qt/shell/application.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#include "app/qt/shell/guard.h"
#include "app/qt/shell/window_hints.h"
#include "forms/program_title.h"

namespace pavik {

TApplication* Application = nullptr;

QString TitleFromProgramFile(std::string_view program_file) {
  const std::string_view name = ProgramName(program_file, kPosixFolderMarks);
  QString title = QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
  if (title.size() > 1) title = title.left(1) + title.mid(1).toLower();
  return title;
}

namespace {

// Every picture of the icon that the program carries (resources/pavik.qrc); the desktop picks
// the size it needs.
QIcon LoadProgramIcon() {
  QIcon icon;
  QDirIterator pictures(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
  while (pictures.hasNext()) icon.addFile(pictures.next());
  return icon;
}

}  // namespace

TApplication::TApplication(std::string_view program_file)
    : title_(TitleFromProgramFile(program_file)), icon_(LoadProgramIcon()) {
  QApplication::setWindowIcon(icon_);
  // The program decides when it ends: closing the Info window must never end it.
  QApplication::setQuitOnLastWindowClosed(false);
  Application = this;
}

TApplication::~TApplication() {
  ExitSequence();
  if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  if (main_form_ != nullptr) SetWindowIconName(main_form_, title_);
}

void TApplication::AddForm(QWidget* form) {
  forms_.emplace_back(form);
  form->installEventFilter(this);
  if (main_form_ == nullptr) {
    main_form_ = form;
    SetWindowIconName(form, title_);
  }
}

int TApplication::Run() {
  if (main_form_ != nullptr && !terminated_) {
    main_form_->showNormal();
    main_form_->raise();
    main_form_->activateWindow();
    running_ = true;
    const int status = QApplication::exec();
    running_ = false;
    if (!terminated_) exit_status_ = status;  // the loop was ended by the toolkit itself
  }
  terminated_ = true;
  ExitSequence();
  return exit_status_;
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  exit_status_ = 0;
  if (running_) QCoreApplication::exit(0);
}

void TApplication::Halt(int status) {
  terminated_ = true;
  exit_status_ = status;
  HideAll();
  if (running_) QCoreApplication::exit(status);
}

void TApplication::HideAll() {
  hidden_with_main_.clear();
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    if (QWidget* form = it->data()) form->hide();
  }
}

void TApplication::ExitSequence() {
  HideAll();
  while (!forms_.empty()) {
    QPointer<QWidget> form = forms_.back();
    forms_.pop_back();
    delete form.data();  // an owned window may already have gone with its owner
  }
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_form_ && event->type() == QEvent::WindowStateChange) {
    Guard([this] { MainWindowStateChanged(); });
  } else if (event->type() == QEvent::WindowActivate && main_form_ != nullptr &&
             !main_form_->isMinimized()) {
    auto* form = static_cast<QWidget*>(watched);
    if (restore_target_ != nullptr && form != restore_target_ && restore_retries_ > 0) {
      // The desktop gave the focus to a window of the program's that came back with the one
      // that had it (mutter focuses a window as it appears, also after the window it was asked
      // to activate): asked for again, now that the desktop has settled on the newcomer.
      --restore_retries_;
      restore_target_->activateWindow();
    } else {
      last_active_ = form;
    }
  } else if (event->type() == QEvent::Show && watched != main_form_) {
    // Before the window is mapped: the desktop reads the state as the window appears.
    auto* form = static_cast<QWidget*>(watched);
    if (form->isWindow()) taskbar_.KeepOff(form);
  }
  return QObject::eventFilter(watched, event);
}

void TApplication::MainWindowStateChanged() {
  const bool minimized = main_form_->isMinimized();
  if (minimized != minimized_) SetMinimized(minimized);
}

void TApplication::SetMinimized(bool minimized) {
  // Decided first: the state changes below come back here, and a platform may report each of
  // them once more later.
  minimized_ = minimized;
  QWidget* main = main_form_.data();
  if (main == nullptr) return;
  if (minimized) {
    if (!main->isMinimized()) main->showMinimized();
    active_at_minimize_ = last_active_;
    for (const QPointer<QWidget>& entry : forms_) {
      QWidget* form = entry.data();
      // An owned window that the user minimized by itself stays so, also after the restore.
      if (form != nullptr && form != main && form->isVisible() && !form->isMinimized()) {
        hidden_with_main_.emplace_back(form);
        form->hide();
      }
    }
    return;
  }
  if (main->isMinimized()) main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
  ShowHiddenWithMain();
}

void TApplication::ShowHiddenWithMain() {
  QWidget* main = main_form_.data();
  std::vector<QPointer<QWidget>> to_show;
  to_show.swap(hidden_with_main_);
  for (const QPointer<QWidget>& entry : to_show) {
    QWidget* form = entry.data();
    if (form == nullptr) continue;
    // A window manager that minimized the owned window along with the main window left it
    // minimized; shown so, it would take the main window down with it again.
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    // Shown as any window is: a window manager that is asked to map a window without the
    // focus may flag it as wanting the user's attention (mutter), which a window coming back
    // does not.
    form->show();
  }
  if (to_show.empty()) return;
  // The window that was active comes back active and in front, with the focus where it was in
  // it (a window keeps its focused control), also where the desktop focuses a window that
  // appears (see eventFilter).
  QWidget* active = active_at_minimize_.data();
  if (active == nullptr || !active->isVisible() || active->isMinimized()) active = main;
  restore_target_ = active;
  restore_retries_ = static_cast<int>(to_show.size());
  // The desktop has made up its mind well within this time, also on a busy machine; a window
  // the user chooses later keeps the focus.
  constexpr int kRestoreSettlesMs = 3000;
  QTimer::singleShot(kRestoreSettlesMs, this, [this, active] {
    if (restore_target_ == active) restore_target_.clear();
  });
  // In front of the windows that came back after it: a manager does not raise a window that
  // is active already (kwin). Info, shown last, is in front anyway, and openbox takes a raise
  // beside the activation against it.
  if (active == main) active->raise();
  active->activateWindow();
}

}  // namespace pavik
