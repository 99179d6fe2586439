#ifndef TESSARY_TESTS_MESSAGECAPTURE_H
#define TESSARY_TESTS_MESSAGECAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects every Qt message printed while it lives, so that a test can prove that nothing was.
class MessageCapture {
public:
    MessageCapture() { previous = qInstallMessageHandler(&MessageCapture::Record); }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        Messages().append(message);
    }

    QtMessageHandler previous;
};

#endif // TESSARY_TESTS_MESSAGECAPTURE_H
