// Starts the tool exactly as `zelvo` does (the computer's own serial ports, real dialogs) and
// prints, as soon as the first page has been painted, the wall-clock time in nanoseconds since
// the epoch; then it leaves. startup.sh compares that with the moment it started the process.
// `--lang CODE` picks the window's language as `zelvo --lang` does; without it the desktop's
// languages (LANGUAGE=it) decide.
#include "wizard/kit/language.h"
#include "wizard/shell/mainwindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-page-ns %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString forced;
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--lang"));
    if (at >= 0 && at + 1 < args.size())
        forced = args.at(at + 1);
    const QString language = zelvo::wizard::chooseLanguage(forced, QLocale().uiLanguages());
    if (language != QLatin1String("en") && !zelvo::wizard::installLanguage(language)) {
        std::fprintf(stderr, "no translation for %s\n", qPrintable(language));
        return 1;
    }
    QPointer<zelvo::wizard::MainWindow> window = new zelvo::wizard::MainWindow();
    if (!window->started()) {
        std::fprintf(stderr, "start-up did not reach a page\n");
        return 1;
    }
    FirstPaint probe;
    if (zelvo::wizard::Page* page = window->visiblePage()) {
        page->frame()->installEventFilter(&probe);
    }
    window->show();
    const int status = app.exec();
    delete window.data();
    return status;
}
