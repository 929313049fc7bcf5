// The file operations of the list window: rename, delete, move and the start of a conversion.
#include "app/QtText.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "platform/SafeMove.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether two paths name the same file, as two spellings of one name do on a file system that
// ignores letter case.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A rename answer names a file in the output folder itself: no folder part, not "." or "..".
bool isPlainName(const QString& answer) {
    return !answer.isEmpty() && !answer.contains('/') && answer != "." && answer != ".." &&
           !answer.contains(QChar(0));
}

// Where an existing MP3 waits while a conversion writes its replacement: a hidden name beside it,
// so the old file comes back when the conversion is cancelled or fails.
std::string setAsideName(const std::string& path) {
    const auto slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".replaced";
}

// The delete question names this many files at most; the rest are counted.
constexpr size_t kNamesInDeleteQuestion = 20;

// One line of a failure list: the file and why it failed.
QString failureLine(const QString& file, const QString& reason) {
    return QCoreApplication::translate("TForm2", "%1：%2").arg(file, reason) + "\r";
}
} // namespace

bool TForm2::askToReplace(const std::vector<std::string>& paths,
                          const std::function<std::string(const std::string&)>& targetOf) {
    QString clashes;
    for (const auto& from : paths)
        if (exists(targetOf(from))) clashes += displayName(from) + "\r";
    if (clashes.isEmpty()) return false;
    return m_user.confirm(
        QCoreApplication::translate("TForm2", "目标文件夹中已有以下同名文件，要替换它们吗？\r\r%1")
            .arg(clashes)
            .toStdString(),
        QCoreApplication::translate("TForm2", "移动文件").toStdString());
}

void TForm2::RenameCurrent() {
    const std::string current = m_state.CurrentFile;
    if (current.empty() || !exists(current)) return;
    m_user.processEvents();
    const std::string ext = FileExtension(current);
    const std::string name = FileNamePart(current);
    const QString defaultText = qs(name.substr(0, name.size() - ext.size()));
    const QString answer = qs(m_user.askText(
        QCoreApplication::translate("TForm2", "重命名文件").toStdString(), "", defaultText.toStdString()));
    if (answer == defaultText) return;
    // A name that is not UTF-8 is offered with replacement characters; a new name that keeps them
    // would lose the name's own bytes without a word.
    const bool shownFaithfully = defaultText.toStdString() == name.substr(0, name.size() - ext.size());
    if (!shownFaithfully && answer.contains(QChar::ReplacementCharacter)) {
        m_user.showMessage(QCoreApplication::translate("TForm2", "文件名 %1 中有无法显示的字符（显示为 %2）。"
                                                                 "\r请输入不含 %2 的新名称。")
                               .arg(defaultText, QString(QChar::ReplacementCharacter))
                               .toStdString());
        return;
    }
    if (!isPlainName(answer)) {
        m_user.showMessage(QCoreApplication::translate(
                               "TForm2", "文件名无效：%1\r文件名不能包含 \"/\"，也不能是 \".\" 或 \"..\"。")
                               .arg(answer)
                               .toStdString());
        return;
    }
    const std::string target = m_settings.Folder + "/" + answer.toUtf8().toStdString() + ext;
    // A name that differs only in letter case may name the same file: it is renamed, never
    // deleted as if it were another file.
    const bool same = sameFile(target, current);
    if (!same && exists(target)) {
        // rename() below replaces the other file in one step; deleting it first would lose it
        // when the rename then fails.
        if (!m_user.confirm(EditionText(m_edition->texts.renameExists, answer.toStdString()))) return;
    }
    if (::rename(current.c_str(), target.c_str()) == 0)
        m_setCurrentFile(target);
    else
        m_user.showMessage(QCoreApplication::translate("TForm2", "无法重命名文件 %1：%2")
                               .arg(displayName(current), QString::fromLocal8Bit(std::strerror(errno)))
                               .toStdString());
    RefreshFileList();
    ShowFileLabels();
}

void TForm2::DeleteSelected() {
    const auto [top, bottom] = selectedRows();
    if (top < 1) return;
    std::vector<std::string> paths;
    for (int r = top; r <= bottom; ++r)
        if (!m_model.RowPath(r).empty()) paths.push_back(m_model.RowPath(r));
    if (paths.empty()) return;
    QString text;
    if (paths.size() == 1) {
        text = qs(EditionText(m_edition->texts.deleteOne, displayName(paths.front()).toStdString()));
    } else {
        text = QCoreApplication::translate("TForm2", "您确定要删除 %1 所选文件吗?\r\r").arg(paths.size());
        const size_t named = std::min(paths.size(), kNamesInDeleteQuestion);
        for (size_t i = 0; i < named; ++i)
            text += displayName(paths[i]) + "\r";
        if (paths.size() > named)
            text += QCoreApplication::translate("TForm2", "…… 以及另外 %1 个文件").arg(paths.size() - named) +
                    "\r";
    }
    if (!m_user.confirm(text.toStdString(), QCoreApplication::translate("TForm2", "删除文件").toStdString(),
                        QuestionOwner::None, QuestionLook::Plain))
        return;
    m_user.processEvents();
    QString failures;
    for (const auto& p : paths)
        if (::unlink(p.c_str()) != 0 && errno != ENOENT)
            failures += failureLine(displayName(p), QString::fromLocal8Bit(std::strerror(errno)));
    m_setCurrentFile({});
    m_user.processEvents();
    RefreshFileList();
    ShowFileLabels();
    if (!failures.isEmpty())
        m_user.showMessage(
            QCoreApplication::translate("TForm2", "以下文件无法删除：\r%1").arg(failures).toStdString());
}

void TForm2::MoveSelected() {
    const auto [top, bottom] = selectedRows();
    if (top < 1) return;
    std::vector<std::string> paths;
    QString list;
    for (int r = top; r <= bottom; ++r) {
        if (m_model.RowPath(r).empty()) continue;
        paths.push_back(m_model.RowPath(r));
        list += displayName(paths.back()) + ", ";
    }
    if (paths.empty()) return;
    const std::string chosen =
        m_user.chooseSaveFile(QCoreApplication::translate("TForm2", "移动文件").toStdString(),
                              m_settings.Folder, list.toStdString());
    if (chosen.empty()) return;
    const std::string targetFolder = folderOf(chosen);
    const auto targetOf = [&targetFolder](const std::string& from) {
        return targetFolder + "/" + FileNamePart(from);
    };
    // Moving a file onto itself (the target folder is its own folder) leaves it alone.
    std::erase_if(paths, [&](const std::string& from) { return sameFile(from, targetOf(from)); });
    const bool replace = askToReplace(paths, targetOf);
    m_user.processEvents();
    QString failures;
    for (const auto& from : paths) {
        const std::string to = targetOf(from);
        if (!replace && exists(to)) continue;
        const Result moved = moveFileSafely(from, to);
        if (!moved)
            failures +=
                failureLine(displayName(from), hintText(moved.details.empty() ? moved.error : moved.details));
    }
    m_setCurrentFile({});
    QDir::setCurrent(qs(m_settings.Folder));
    m_user.processEvents();
    RefreshFileList();
    ShowFileLabels();
    if (!failures.isEmpty())
        m_user.showMessage(
            QCoreApplication::translate("TForm2", "以下文件无法移动：\r%1").arg(failures).toStdString());
}

void TForm2::ConvertToMp3() {
    const std::string source = m_state.CurrentFile;
    if (UpperExtension(source) != ".WAV" || !peers.convertForm) return;
    const std::string target = source.substr(0, source.size() - FileExtension(source).size()) + ".mp3";
    // An MP3 being replaced is set aside until the new one is complete: a cancelled or failed
    // conversion leaves no file, and the old one comes back.
    std::string setAside;
    if (exists(target)) {
        if (!m_user.confirm(target + EditionText(m_edition->texts.convertTargetExists))) return;
        setAside = setAsideName(target);
        if (::rename(target.c_str(), setAside.c_str()) != 0) {
            m_user.showMessage(QCoreApplication::translate("TForm2", "无法替换文件 %1：%2")
                                   .arg(displayName(target), QString::fromLocal8Bit(std::strerror(errno)))
                                   .toStdString());
            return;
        }
    }
    SGridFiles->setEnabled(false);
    peers.convertForm->placeOver(peers.mainWindow);
    peers.convertForm->show();
    m_user.processEvents();
    peers.convertForm->RunConversion(source, target);
    if (!setAside.empty()) {
        if (exists(target))
            ::unlink(setAside.c_str());
        else
            ::rename(setAside.c_str(), target.c_str());
    }
    SGridFiles->setEnabled(true);
    m_user.processEvents();
    RefreshFileList();
}
