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

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

namespace
{
constexpr int kStatusMessageMilliseconds = 8000;

QString Tr(const char* text)
{
    return QCoreApplication::translate("ScriptTrust", text);
}

std::function<void()>& AfterTrustCheck()
{
    static std::function<void()> hook;
    return hook;
}

QByteArray Bytes(const std::string& data)
{
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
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

cMachineFileBytes ReadFileForOpening(const QString& path)
{
    cMachineFileBytes bytes;
    ReadMachineBytes(std::filesystem::path(QFile::encodeName(path).toStdString()), bytes, eSpecialFiles::Refuse);
    return bytes;
}

bool ConfirmTrustBeforeOpening(QWidget* owner, const QString& path, const cMachineFileBytes& bytes,
                               QByteArray* fingerprintOut, const QByteArray& known)
{
    // What cannot be opened cannot run a script; the document says why.
    if (!bytes.opened)
        return true;
    const QByteArray data = Bytes(bytes.data);
    const QByteArray fingerprint = known.isEmpty() ? CTrustedFiles::Fingerprint(data) : known;
    if (fingerprintOut != nullptr)
        *fingerprintOut = fingerprint;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const bool trusted = CTrustedFiles::IsTrusted(canonical, fingerprint);
    const QString listProblem = CTrustedFiles::TakeProblem();
    if (auto* frame = qobject_cast<QMainWindow*>(owner); frame && !listProblem.isEmpty())
        frame->statusBar()->showMessage(listProblem, kStatusMessageMilliseconds);
    if (trusted)
        return true;
    const std::size_t scripts = CountScriptsIn(data);
    if (scripts == 0)
        return true;
    if (!AskToRunScripts(owner, QFileInfo(path).fileName(), scripts))
        return false;
    CTrustedFiles::Trust(canonical, fingerprint);
    return true;
}

void TrustSavedFile(const QString& path, const std::string& written)
{
    CTrustedFiles::Trust(QFileInfo(path).canonicalFilePath(), CTrustedFiles::Fingerprint(Bytes(written)));
}

void SetAfterTrustCheck(std::function<void()> hook)
{
    AfterTrustCheck() = std::move(hook);
}

void RunAfterTrustCheck()
{
    if (AfterTrustCheck())
        AfterTrustCheck()();
}

void OnForgetTrustedFiles(QMainWindow& frame)
{
    CTrustedFiles::ForgetAll();
    frame.statusBar()->showMessage(Tr("Trusted files forgotten: Mallowick asks again before it runs a file's scripts."),
                                   kStatusMessageMilliseconds);
}
