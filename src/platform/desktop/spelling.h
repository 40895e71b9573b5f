#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace hl {

// One language's dictionary of the desktop's spell checker (hunspell), as the system
// installs it (/usr/share/hunspell, the dictionary packages' folder). Words the user adds
// live only in this object; whoever keeps them adds them again after loading.
class Speller {
public:
    // The dictionary the program checks with, and the Debian package that installs it.
    static constexpr const char* defaultDictionary = "en_US";
    static constexpr const char* dictionaryPackage = "hunspell-en-us";

    // Loads `dictionary` (e.g. "en_US") from the first of `folders` that holds both its
    // .aff and .dic files; with no folders, the system's dictionary folders. Throws
    // hl::Error naming the package to install when none holds it.
    static std::unique_ptr<Speller> load(const QString& dictionary = QString::fromLatin1(defaultDictionary),
                                         const QStringList& folders = {});
    // The folders searched when none are given.
    static QStringList systemFolders();
    ~Speller();

    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Counts `word` as correct from now on (for this object only).
    void add(const QString& word);

private:
    Speller(std::unique_ptr<Hunspell> h, bool utf8);
    QByteArray encode(const QString& word) const;
    QString decode(const std::string& word) const;

    std::unique_ptr<Hunspell> m_h;
    bool m_utf8;
};

} // namespace hl
