/*
 * Creates the forms so that Form1 is made first and so owns Info, links Form1's handlers to
 * Info's, then runs the loop inside the error guard.
 */
#include "app/qt/program.h"

#include <QString>

#include "app/qt/forms/form1.h"
#include "app/qt/forms/info.h"
#include "product/product.h"
#include "app/qt/shell/application.h"
#include "app/qt/shell/guard.h"

namespace pavik {

void StartProgram(TApplication& application) {
  application.SetTitle(QString::fromUtf8(product::ApplicationTitle.data(),
                                         static_cast<qsizetype>(product::ApplicationTitle.size())));
  application.CreateForm(Form1);
  application.CreateForm(Info);
  Form1->Handlers().SetInfo(&Info->Handlers());
}

int RunProgram(TApplication& application) {
  int status = 0;
  Guard([&] {
    StartProgram(application);
    status = application.Run();
  });
  // This runs even when a step threw inside Guard, in which case status stays 0; after Run it
  // finds no forms left.
  application.ExitSequence();
  return status;
}

}  // namespace pavik
