#ifndef TESSARY_TESTS_RECORDING_H
#define TESSARY_TESTS_RECORDING_H

#include <tessary/factory.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

// A caller's own storage, backed by the library's, that writes down every call as "Operation name".
class RecordingStorage : public Orvanta::Tessary::IStorage {
public:
    QStringList Keys() const override
    {
        calls.append(QStringLiteral("Keys"));
        return inner->Keys();
    }
    bool Contains(const QString& name) const override
    {
        calls.append(QStringLiteral("Contains ") + name);
        return inner->Contains(name);
    }
    void Insert(const QString& name, const QByteArray& bytes) override
    {
        calls.append(QStringLiteral("Insert ") + name);
        inner->Insert(name, bytes);
    }
    QByteArray Value(const QString& name) const override
    {
        calls.append(QStringLiteral("Value ") + name);
        return inner->Value(name);
    }
    QByteArray& Entry(const QString& name) override
    {
        calls.append(QStringLiteral("Entry ") + name);
        return inner->Entry(name);
    }

    mutable QStringList calls;
    std::shared_ptr<Orvanta::Tessary::IStorage> inner = Orvanta::Tessary::Factory().CreateStorage();
};

// A caller's own finder that answers from a table of text to references. It writes "Find text" into
// log, when given one, so that its calls can be ordered against a storage's; onFind may throw.
class ScriptedFinder : public Orvanta::Tessary::IFinder {
public:
    QStringList Find(const QString& text) const override
    {
        if (log)
            log->append(QStringLiteral("Find ") + text);
        if (onFind)
            onFind(text);
        return answers.value(text);
    }

    QHash<QString, QStringList> answers;
    std::function<void(const QString&)> onFind;
    QStringList* log = nullptr;
};

#endif // TESSARY_TESTS_RECORDING_H
