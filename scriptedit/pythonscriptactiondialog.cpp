/*
 * Supplies the shared script dialog with a caption, control positions in dialog units and the
 * starting script and name; opening, checking and running are left to the base class.
 */
#include "scriptedit/pythonscriptactiondialog.h"

#include "scriptedit/scripttemplates.h"

namespace
{
cPythonScriptDialog::Layout ActionLayout()
{
    return {
        .caption = QObject::tr("Python Script Editor"),
        .size = QSize(320, 330),
        .nameLabel = QRect(7, 9, 42, 8),
        .nameEdit = QRect(50, 7, 127, 14),
        .editorFrame = QRect(7, 25, 306, 279),
        .scriptTemplate = kActionScriptTemplate,
        .defaultScriptName = kDefaultActionScriptName,
    };
}
} // namespace

cPythonScriptActionDialog::cPythonScriptActionDialog(QWidget* parent) : cPythonScriptDialog(ActionLayout(), parent) {}
