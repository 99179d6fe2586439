#include "model/resourceurl.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1String qrcScheme("qrc");

// Letters, digits and the few marks that QUrl keeps in a path as they are.
bool PlainPathCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'-' || u == u'_' || u == u'.' || u == u'@' || u == u'+' || u == u'~';
}

} // namespace

bool PlainSegments(QStringView path)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != QLatin1Char('/')) {
            if (!PlainPathCharacter(path.at(i)))
                return false;
            continue;
        }
        const QStringView segment = path.mid(start, i - start);
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        start = i + 1;
    }
    return true;
}

bool PlainlyCanonical(const QString& path)
{
    return path.startsWith(QLatin1String("qrc:/")) && PlainSegments(QStringView(path).mid(5));
}

QUrl ParseUrl(const QString& value)
{
    if (value.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + value, QUrl::TolerantMode);
    return QUrl(value, QUrl::TolerantMode);
}

QString Canonical(const QString& path)
{
    if (PlainlyCanonical(path))
        return path;
    const QUrl url = ParseUrl(path);
    if (url.scheme() == qrcScheme && url.host().isEmpty()) {
        const QString resolved = QUrl(QStringLiteral("qrc:/")).resolved(url).path();
        return QStringLiteral("qrc:")
            + (resolved.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + resolved;
    }
    if (url.scheme() == QLatin1String("file"))
        return QDir::cleanPath(url.toLocalFile());
    if (path.contains(QLatin1String("://")) || path.startsWith(QLatin1String("qrc:")))
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString UrlOfFile(const QString& file)
{
    return file.startsWith(QLatin1String(":/")) ? QStringLiteral("qrc:") + file.mid(1) : file;
}

QString FileNameOf(const QString& path)
{
    return QString(path).replace(QLatin1String("qrc:/"), QLatin1String(":/"));
}

QString DecodeResource(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const void* zero = std::memchr(data, 0, size_t(bytes.size()));
    return QString::fromUtf8(data, zero ? static_cast<const char*>(zero) - data : bytes.size());
}

bool UnderPrefix(const QString& url, const QString& prefix)
{
    return url.startsWith(prefix)
        || (prefix.endsWith(QLatin1Char('/')) && url.size() + 1 == prefix.size()
            && prefix.startsWith(url));
}

} // namespace Orvanta::Tessary::Tool
