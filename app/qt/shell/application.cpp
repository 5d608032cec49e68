#include "app/qt/shell/application.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include "app/qt/shell/guard.h"
#include "app/qt/shell/window_hints.h"

namespace pavik {

TApplication* Application = nullptr;

QString TitleFromProgramFile(std::string_view program_file) {
  const auto slash = program_file.find_last_of('/');
  std::string_view name =
      slash == std::string_view::npos ? program_file : program_file.substr(slash + 1);
  name = name.substr(0, name.find('.'));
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

// An X window manager keeps a window to its forms' taskbar rules (skip-taskbar state,
// transient windows); the offscreen platform shows nothing and lets the tests see the same
// windows. The X server of a Wayland session (XWayland) is managed by the compositor, which
// does not hand the focus on from the application window: there the main window stays the
// program's entry.
bool HasApplicationWindow() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen")) return true;
  return platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::unique_ptr<QWindow> MakeApplicationWindow(const QString& title, const QIcon& icon) {
  auto window = std::make_unique<QWindow>();
  window->setObjectName(QStringLiteral("TApplication"));
  window->setFlags(Qt::Window | Qt::FramelessWindowHint);
  window->setTitle(title);
  window->setIcon(icon);
  // One pixel, the least a window can have, without a frame and shaped to nothing (the shape
  // lies outside the window): mapped, so that the desktop lists it, but never seen.
  window->resize(1, 1);
  window->setMask(QRegion(1, 1, 1, 1));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window->setPosition(screen->geometry().center());
  }
  return window;
}

}  // namespace

TApplication::TApplication(std::string_view program_file)
    : title_(TitleFromProgramFile(program_file)), icon_(LoadProgramIcon()) {
  QApplication::setWindowIcon(icon_);
  // The program decides when it ends: closing the Info window must never end it.
  QApplication::setQuitOnLastWindowClosed(false);
  if (HasApplicationWindow()) {
    application_window_ = MakeApplicationWindow(title_, icon_);
    connect(application_window_.get(), &QWindow::windowStateChanged, this,
            [this] { Guard([this] { ApplicationWindowStateChanged(); }); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
      if (window != nullptr && window == application_window_.get()) {
        Guard([this] { PassActivation(); });
      }
    });
  }
  Application = this;
}

TApplication::~TApplication() {
  ExitSequence();
  if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  if (application_window_ != nullptr) {
    application_window_->setTitle(title_);
    SetWindowIconName(application_window_.get(), title_);
  }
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
  if (application_window_ != nullptr) application_window_->hide();
}

void TApplication::ExitSequence() {
  HideAll();
  while (!forms_.empty()) {
    QPointer<QWidget> form = forms_.back();
    forms_.pop_back();
    delete form.data();  // an owned window may already have gone with its owner
  }
}

void TApplication::ShowApplicationWindow() {
  if (application_window_ == nullptr || application_window_->isVisible() || terminated_) return;
  application_window_->show();
  SetWindowIconName(application_window_.get(), title_);
}

void TApplication::ApplicationWindowStateChanged() {
  const QWidget* main = main_form_.data();
  if (main == nullptr || !main->isVisible()) return;
  const bool minimized = application_window_->windowState() == Qt::WindowMinimized;
  if (minimized != minimized_) SetMinimized(minimized);
}

void TApplication::PassActivation() {
  QWidget* main = main_form_.data();
  if (main == nullptr || !main->isVisible() || main->isMinimized()) return;
  if (application_window_->windowState() == Qt::WindowMinimized) return;
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = last_active_.data();
  if (target == nullptr || !target->isVisible() || target->isMinimized()) target = main;
  target->activateWindow();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_form_ && event->type() == QEvent::WindowStateChange) {
    Guard([this] { MainWindowStateChanged(); });
  } else if (event->type() == QEvent::WindowActivate && main_form_ != nullptr &&
             !main_form_->isMinimized()) {
    last_active_ = static_cast<QWidget*>(watched);
  } else if (event->type() == QEvent::Show) {
    // Before the window is mapped: the desktop reads the state as the window appears. The
    // application window comes first, so that the main window has an owner when it appears.
    auto* form = static_cast<QWidget*>(watched);
    if (form == main_form_) ShowApplicationWindow();
    if (form->isWindow()) KeepOffTaskbar(form);
  } else if (watched == main_form_ && event->type() == QEvent::ShowToParent &&
             application_window_ != nullptr) {
    SetTransientFor(main_form_, application_window_.get());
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
  QWindow* application_window = application_window_.get();
  const bool application_window_minimized =
      application_window != nullptr && application_window->windowState() == Qt::WindowMinimized;
  if (minimized) {
    // The taskbar entry shows the program minimized.
    if (application_window != nullptr && application_window->isVisible() &&
        !application_window_minimized) {
      application_window->showMinimized();
    }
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
  if (application_window_minimized) application_window->showNormal();
  if (main->isMinimized()) {
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
  }
  if (!hidden_with_main_.empty()) {
    std::vector<QPointer<QWidget>> to_show;
    to_show.swap(hidden_with_main_);
    for (const QPointer<QWidget>& entry : to_show) {
      QWidget* form = entry.data();
      if (form == nullptr) continue;
      // A window manager that minimized the owned window along with the main window left it
      // minimized; shown so, it would take the main window down with it again.
      form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
      // The main window comes back active, with the focus where it was.
      const bool without = form->testAttribute(Qt::WA_ShowWithoutActivating);
      form->setAttribute(Qt::WA_ShowWithoutActivating, true);
      form->show();
      form->setAttribute(Qt::WA_ShowWithoutActivating, without);
    }
    // The window that was active comes back active, with the focus where it was in it (a
    // window keeps its focused control); window managers may hand the focus to any window of
    // the program's that appears, so it is asked for.
    QWidget* active = active_at_minimize_.data();
    if (active == nullptr || !active->isVisible() || active->isMinimized()) active = main;
    active->activateWindow();
  }
}

}  // namespace pavik
