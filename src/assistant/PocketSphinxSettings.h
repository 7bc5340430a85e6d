#pragma once

#include <QFileInfo>
#include <QString>

namespace wenu {

// Where PocketSphinx's model lies: the Debian package pocketsphinx-en-us.
struct PocketSphinxPaths
{
    QString acousticModel;
    QString languageModel;
    // The words that can be recognised, with their pronunciations.
    QString dictionary;

    static PocketSphinxPaths usEnglish()
    {
        const QString root = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
        return PocketSphinxPaths{root + QStringLiteral("en-us"), root + QStringLiteral("en-us.lm.bin"),
                                 root + QStringLiteral("cmudict-en-us.dict")};
    }
    bool isInstalled() const
    {
        return QFileInfo::exists(acousticModel) && QFileInfo::exists(languageModel) && QFileInfo::exists(dictionary);
    }
};

// How the decoder weighs what it hears against the language model.
struct PocketSphinxDecoderSettings
{
    double languageWeight = 6.5;
    // Half a bit of noise on the samples, so stretches of digital silence
    // do not throw the feature extraction.
    bool dither = false;

    // What dictation uses, chosen with bench/speech_accuracy_bench.
    static PocketSphinxDecoderSettings dictation() { return {}; }
};

} // namespace wenu
