// The toolkit's floor for the start-up benchmark: a Qt Widgets program with the converter
// window's controls at their places and nothing else: no form file, no icon, no conversion,
// no settings, no second window. Whatever Pavik spends beyond this program is its own.

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Lire <-> Euro"));
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Esci"));
  window.menuBar()->addAction(QStringLiteral("&Info"));

  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  auto* panel = new QFrame(client);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(41, 16, 216, 177);

  QFont bold = window.font();
  bold.setBold(true);
  auto* prompt = new QLabel(QStringLiteral("  Importo  da  convertire:"), panel);
  prompt->setFont(bold);
  prompt->setGeometry(32, 16, 142, 13);
  auto* unit = new QLabel(QStringLiteral("Euro"), panel);
  unit->setFont(bold);
  unit->setGeometry(72, 104, 27, 13);
  auto* amount = new QLineEdit(QStringLiteral("0"), panel);
  amount->setGeometry(32, 40, 143, 21);
  auto* result = new QLineEdit(QStringLiteral("0"), panel);
  result->setGeometry(32, 128, 142, 21);
  result->setEnabled(false);
  auto* to_euro = new QPushButton(QStringLiteral("Lire -> Euro"), panel);
  to_euro->setGeometry(32, 72, 67, 25);
  auto* to_lire = new QPushButton(QStringLiteral("Euro -> Lire"), panel);
  to_lire->setGeometry(104, 72, 71, 25);

  window.resize(297, 233 + window.menuBar()->sizeHint().height());
  window.move(263, 93);
  window.show();
  amount->setFocus();
  amount->selectAll();
  return QApplication::exec();
}
