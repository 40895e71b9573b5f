/*
 * Finds a hunspell dictionary's pair of files on disk and answers spelling questions from it.
 * Loading picks the folder, opens the pair and notes whether the dictionary works in UTF-8.
 * Checked and added words are then encoded on their way to hunspell, and its suggestions decoded
 * on the way back, so both directions must follow that one noted encoding.
 */
#include "platform/desktop/spelling.h"
#include <hunspell.hxx>
#include <QDir>
#include <QFileInfo>
#include "platform/core/error.h"

namespace hl {

QStringList Speller::systemFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

std::unique_ptr<Speller> Speller::load(const QString& dictionary, const QStringList& folders) {
    for (const QString& folder : folders.isEmpty() ? systemFolders() : folders) {
        const QString aff = QDir(folder).filePath(dictionary + QStringLiteral(".aff"));
        const QString dic = QDir(folder).filePath(dictionary + QStringLiteral(".dic"));
        // Both files must sit in the same folder: an .aff here and a .dic in the next folder do
        // not make a pair.
        if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
        auto h = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
        const bool utf8 = QString::fromStdString(h->get_dict_encoding()).compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
        return std::unique_ptr<Speller>(new Speller(std::move(h), utf8));
    }
    throw Error(QStringLiteral("The spelling dictionary %1 is not installed. Install the package %2 "
                               "(for example: sudo apt-get install %2) and try again.")
                    .arg(dictionary, QString::fromLatin1(dictionaryPackage)));
}

Speller::Speller(std::unique_ptr<Hunspell> h, bool utf8) : m_h(std::move(h)), m_utf8(utf8) {}
Speller::~Speller() = default;

// A dictionary that does not report UTF-8 is handled as Latin-1, one byte per character; decode
// mirrors this choice.
QByteArray Speller::encode(const QString& word) const { return m_utf8 ? word.toUtf8() : word.toLatin1(); }
QString Speller::decode(const std::string& word) const {
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool Speller::isCorrect(const QString& word) const { return m_h->spell(encode(word).toStdString()); }

QStringList Speller::suggestions(const QString& word) const {
    QStringList out;
    for (const std::string& s : m_h->suggest(encode(word).toStdString())) out << decode(s);
    return out;
}

void Speller::add(const QString& word) { m_h->add(encode(word).toStdString()); }

} // namespace hl
