// Shell open hands files and web links to the desktop; other schemes are refused.
#include "platform/os/ShellOpen.h"

#include "tests/helpers/TempDir.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop: records what would have been opened.
class Recorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in the order it arrived.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST(ShellOpen, OnlyWebLinksAndExistingFilesReachTheDesktop)
{
    // argc and argv must stay valid for as long as the application object lives.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    Recorder recorder;
    // The recorder takes refused schemes too, so the count below proves that refused links never
    // reached the desktop.
    for (const char* scheme : {"file", "http", "https", "mailto", "ftp", "javascript", "smb"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");

    // The last entry shows that the scheme is matched whatever its case.
    const char* accepted[] = {"http://www.example.it/", "https://example.it/a?b=c", "mailto:info@example.it",
                              "HTTPS://Example.it"};
    // A scheme with nothing after it, a host with no scheme, an empty string and a bare path are
    // refused as well.
    const char* refused[] = {"ftp://example.it/", "javascript:alert(1)", "file:///etc/passwd", "smb://host/share",
                             "http://", "mailto:", "www.example.it", "", "/bin/sh"};
    for (const char* url : accepted)
        EXPECT_TRUE(os::OpenWebLink(url)) << url;
    for (const char* url : refused)
        EXPECT_FALSE(os::OpenWebLink(url)) << url;
    // Exactly the four accepted links arrived; the third, the mailto link, arrives unchanged.
    ASSERT_EQ(recorder.opened.size(), 4);
    EXPECT_EQ(recorder.opened[2].toString(), "mailto:info@example.it");

    testsupport::TempDir dir;
    dir.write("Errori.txt", "x");
    // 0 means opened; the name is found whatever its case, and the desktop receives it as spelled
    // on disk.
    EXPECT_EQ(os::OpenDocument(dir.file("errori.TXT")), 0);
    ASSERT_EQ(recorder.opened.size(), 5);
    EXPECT_EQ(recorder.opened[4].toLocalFile().toStdString(), dir.file("Errori.txt"));
    // A missing file gives ENOENT and nothing reaches the desktop.
    EXPECT_EQ(os::OpenDocument(dir.file("manca.txt")), ENOENT);
    EXPECT_EQ(recorder.opened.size(), 5);

    // The handlers are removed because the recorder is destroyed at the end of this test.
    for (const char* scheme : {"file", "http", "https", "mailto", "ftp", "javascript", "smb"})
        QDesktopServices::unsetUrlHandler(scheme);
}

#include "test_ShellOpen.moc"
