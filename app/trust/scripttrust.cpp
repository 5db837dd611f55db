#include "app/trust/scripttrust.h"

#include "app/trust/trustedfiles.h"
#include "model/machinefile.h"
#include "model/scriptcount.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <sstream>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr int kStatusMessageMilliseconds = 8000;

QString Tr(const char* text)
{
    return QCoreApplication::translate("ScriptTrust", text);
}

enum class eRead
{
    Whole,
    // Opened, but the reading failed part way: bytes holds what came.
    InPart,
    // A folder, or a file that cannot be opened.
    Nothing,
};

eRead ReadBytes(const QString& path, QByteArray& bytes)
{
    // Only a regular file of a machine file's size: reading a pipe would
    // block or take its bytes from the document, and a device may never
    // end. The document refuses the others and says why.
    struct stat status
    {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<unsigned long long>(status.st_size) > kLargestMachineFile)
        return eRead::Nothing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return eRead::Nothing;
    bytes = file.readAll();
    return file.error() == QFile::NoError ? eRead::Whole : eRead::InPart;
}

std::size_t CountScriptsIn(const QByteArray& bytes)
{
    // Every scripted entry carries the word "Python": without it there is
    // nothing to count, and most files are read only once.
    if (!bytes.contains("Python"))
        return 0;
    std::istringstream in(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return CountScripts(in).scripts;
}

bool AskToRunScripts(QWidget* owner, const QString& name, std::size_t scripts)
{
    const QString text =
        scripts == 1
            ? Tr("%1 contains 1 Python script. It runs with your permissions as soon as the machine is opened. "
                 "Open it only if you trust where it came from.")
                  .arg(name)
            : Tr("%1 contains %2 Python scripts. They run with your permissions as soon as the machine is opened. "
                 "Open it only if you trust where it came from.")
                  .arg(name)
                  .arg(scripts);
    QMessageBox box(QMessageBox::Warning, Tr("Mallowick"), text, QMessageBox::NoButton, owner);
    QPushButton* open = box.addButton(Tr("&Open and Run Scripts"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(Tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == open;
}
} // namespace

bool ConfirmTrustBeforeOpening(QWidget* owner, const QString& path)
{
    QByteArray bytes;
    const eRead read = ReadBytes(path, bytes);
    // What cannot be opened cannot run a script; the document says why.
    if (read == eRead::Nothing)
        return true;
    const QByteArray fingerprint = CTrustedFiles::Fingerprint(bytes);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (read == eRead::Whole && CTrustedFiles::IsTrusted(canonical, fingerprint))
        return true;
    // A file read only in part may still open as far as it reads: its
    // scripts there count, but its bytes are not known well enough to
    // remember.
    const std::size_t scripts = CountScriptsIn(bytes);
    if (scripts == 0)
        return true;
    if (!AskToRunScripts(owner, QFileInfo(path).fileName(), scripts))
        return false;
    if (read == eRead::Whole)
        CTrustedFiles::Trust(canonical, fingerprint);
    return true;
}

void TrustSavedFile(const QString& path)
{
    QByteArray bytes;
    if (ReadBytes(path, bytes) == eRead::Whole)
        CTrustedFiles::Trust(QFileInfo(path).canonicalFilePath(), CTrustedFiles::Fingerprint(bytes));
}

void OnForgetTrustedFiles(QMainWindow& frame)
{
    CTrustedFiles::ForgetAll();
    frame.statusBar()->showMessage(Tr("Trusted files forgotten: Mallowick asks again before it runs a file's scripts."),
                                   kStatusMessageMilliseconds);
}
