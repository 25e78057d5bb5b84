// The one file writer against every kind of path: it writes where the path leads and never
// replaces a link, a device, a FIFO or a folder.
#include "zelvo/link/file_out.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace zelvo;

namespace {

// A file that cannot be opened gives a marker instead of an empty array, so a failed comparison
// shows the difference between unreadable and empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper, not the calling test. The bytes reach the disk when `f`
// is destroyed on return, so callers may look at the file straight away.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Uses lstat, not stat: a link is described as itself and not as its target, which is how the
// tests tell a kept link from a replaced one. After a failure the zeroed struct is returned and
// matches no file type.
struct stat lstatOf(const QString& path) {
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

mode_t permissions(const QString& path) {
    // Drops the file type bits: a regular file with st_mode 0100600 gives 0600.
    return lstatOf(path).st_mode & 07777;
}

mode_t currentUmask() {
    // The mask can be read only by setting another, so it is 0 for a moment, for the whole
    // process, and is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// While alive, standard output goes to a file of its own (the test's own output is kept).
class CapturedStdout {
public:
    explicit CapturedStdout(const QString& path) : m_path(path) {
        // Text still buffered belongs to the test's own output; unflushed, it would end up in the
        // captured file.
        std::fflush(stdout);
        // Keeps the real output open under another number, for restore() to put back.
        m_saved = ::dup(STDOUT_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~CapturedStdout() { restore(); }
    QByteArray text() {
        // The capture has to end before the file is read, because restore() flushes what stdio
        // still holds. It also means that a failed comparison of the result is printed on the real
        // output.
        restore();
        return readAll(m_path);
    }

private:
    void restore() {
        // A negative value means there is nothing left to restore, so the destructor may run after
        // text() without touching descriptors that are no longer its own.
        if (m_saved < 0)
            return;
        // Flushed while descriptor 1 still leads to the file; after the dup2 the rest would go to
        // the test's output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

// While alive, this thread obeys file permissions even when run as root, so a read-only folder
// is read-only; `active()` is false when that could not be arranged.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        // Version 3 of this interface spreads the capability bits over two 32-bit structs, hence
        // arrays of two.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32, so their bits sit in the first struct. Only the
        // effective set is lowered; the permitted set stays, which is what lets the destructor
        // raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
        // Remembered so that the destructor writes the saved sets back only when they were really
        // replaced.
        m_changed = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride() {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A process that is not root counts as active even if the calls failed, since ordinary
    // permissions apply to it anyway.
    bool active() const { return m_changed || ::geteuid() != 0; }

private:
    // The 0 is the process id field and means the calling thread, so the writes under test must
    // run on the thread that made this object.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

// Reads a FIFO to its end on a thread of its own.
class FifoReader {
public:
    // Opening a FIFO for reading waits for a writer, so on the test's own thread it would block
    // before the write could start.
    explicit FifoReader(const QString& path) : m_thread([this, path] { m_read = readAll(path); }) {}
    ~FifoReader() {
        // Destroying a std::thread that is still joinable ends the program, so a reader whose
        // finish() was not called is joined here. The join returns once a writer has opened and
        // closed the FIFO.
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray finish() {
        // The join comes first because `m_read` is complete, and may be read from this thread,
        // only after the reader has ended. Call it once: joining a second time throws.
        m_thread.join();
        return m_read;
    }

private:
    // Declared before `m_thread` so that it is constructed before the thread starts to fill it.
    QByteArray m_read;
    std::thread m_thread;
};

const QByteArray kOld = "old content\n";
const QByteArray kNew = "{\"new\": true}\n";

class FileOutTest : public ::testing::Test {
protected:
    // When an ASSERT fails here, gtest does not run the test body, so no test works with an empty
    // folder path.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Every case runs as make, write, check, once for each kind of access. The lambdas share the
// variables below by reference, so these must be declared before the list.
TEST_F(FileOutTest, EveryKindOfPathGetsTheBytesAndKeepsWhatItIs) {
    struct Case {
        const char* name;
        // Makes the place and returns the path the writer is given.
        std::function<QString()> make;
        // Checks what the place holds and is after the write.
        std::function<void()> check;
        // Null means the write must succeed; otherwise the whole error text must match.
        const char* error = nullptr; // the reason, when the write must fail
    };
    // Optional, so that a case's `make` can start the helper and the loop can end it after the
    // check.
    std::optional<FifoReader> fifoReader;
    std::optional<CapturedStdout> captured;
    ino_t stdoutFile = 0;
    const QString file = at("file.json");
    const Case cases[] = {
        {"regular file",
         [&] {
             put(file, kOld);
             return file;
         },
         [&] {
             EXPECT_EQ(readAll(file), kNew);
             EXPECT_TRUE(S_ISREG(lstatOf(file).st_mode));
         }},
        {"new file", [&] { return at("new.json"); },
         [&] { EXPECT_EQ(readAll(at("new.json")), kNew); }},
        {"symlink to a file",
         [&] {
             put(at("target.json"), kOld);
             // The link's text is relative and is resolved from the folder that holds the link,
             // not from the working directory.
             QFile::link(QStringLiteral("target.json"), at("link.json"));
             return at("link.json");
         },
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf(at("link.json")).st_mode));
             // symLinkTarget gives the absolute path although the link was made with a relative
             // one.
             EXPECT_EQ(QFile::symLinkTarget(at("link.json")), at("target.json"));
             EXPECT_EQ(readAll(at("target.json")), kNew);
         }},
        {"symlink to a symlink in another folder",
         [&] {
             QDir(dir.path()).mkdir(QStringLiteral("sub"));
             put(at("sub/deep.json"), kOld);
             QFile::link(QStringLiteral("deep.json"), at("sub/near.json"));
             // Two steps: far.json leads to sub/near.json, whose "deep.json" counts from sub.
             // Resolving that second step from the top folder would miss the old file.
             QFile::link(QStringLiteral("sub/near.json"), at("far.json"));
             return at("far.json");
         },
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf(at("far.json")).st_mode));
             EXPECT_TRUE(S_ISLNK(lstatOf(at("sub/near.json")).st_mode));
             EXPECT_EQ(readAll(at("sub/deep.json")), kNew);
             // Hidden and System are asked for so that a leftover with a leading dot or a broken
             // link would show in the list too.
             EXPECT_EQ(QDir(at("sub")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                       QStringList({"deep.json", "near.json"}));
         }},
        {"dangling symlink",
         [&] {
             // The target does not exist yet; the write has to create it where the link points and
             // leave the link alone.
             QFile::link(QStringLiteral("later.json"), at("dangling.json"));
             return at("dangling.json");
         },
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf(at("dangling.json")).st_mode));
             EXPECT_EQ(readAll(at("later.json")), kNew);
         }},
        {"FIFO with a reader",
         [&] {
             EXPECT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
             // Bytes pass through a FIFO only when both ends are open, so the reader is started
             // before the write.
             fifoReader.emplace(at("fifo"));
             return at("fifo");
         },
         [&] {
             // The reader sees the end only when the writer closes, so this also checks that the
             // writer does not keep the FIFO open.
             EXPECT_EQ(fifoReader->finish(), kNew);
             EXPECT_TRUE(S_ISFIFO(lstatOf(at("fifo")).st_mode));
         }},
        {"/dev/null", [] { return QStringLiteral("/dev/null"); },
         [] { EXPECT_TRUE(S_ISCHR(lstatOf(QStringLiteral("/dev/null")).st_mode)); }},
        {"- is standard output",
         [&] {
             captured.emplace(at("stdout"));
             return QStringLiteral("-");
         },
         [&] { EXPECT_EQ(captured->text(), kNew); }},
        {"a link to the standard output is standard output",
         [&] {
             captured.emplace(at("stdout"));
             // Noted before the write: a file renamed into place would have another inode.
             stdoutFile = lstatOf(at("stdout")).st_ino;
             // This path leads to whatever descriptor 1 has open when it is used, here the capture
             // file.
             QFile::link(QStringLiteral("/proc/self/fd/1"), at("out"));
             return at("out");
         },
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf(at("out")).st_mode));
             // Written through the open descriptor, not renamed over the file behind it.
             EXPECT_EQ(lstatOf(at("stdout")).st_ino, stdoutFile);
             EXPECT_EQ(captured->text(), kNew);
         }},
        {"a folder",
         [&] {
             QDir(dir.path()).mkdir(QStringLiteral("folder"));
             return at("folder");
         },
         [&] {
             EXPECT_TRUE(S_ISDIR(lstatOf(at("folder")).st_mode));
             // A temporary file made inside the folder before the failure would show here.
             EXPECT_TRUE(QDir(at("folder"))
                             .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot));
         },
         "Is a directory"},
        {"a name in a folder that does not exist", [&] { return at("missing/x.json"); },
         [&] { EXPECT_FALSE(QFileInfo::exists(at("missing"))); }, "No such file or directory"},
    };
    for (const FileAccess access : {FileAccess::Shared, FileAccess::Private}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (access == FileAccess::Private ? " (private)" : " (shared)"));
            const QString path = c.make();
            const auto written = writeFileOut(path, kNew, access);
            if (c.error) {
                ASSERT_FALSE(written);
                EXPECT_EQ(written.error(), QString::fromLatin1(c.error));
            } else {
                // The streamed text is evaluated only when the expectation fails, so error() is
                // not asked of a successful result.
                EXPECT_TRUE(written) << written.error().toStdString();
            }
            // Runs before the resets below, as some checks still use the reader or the captured
            // output.
            c.check();
            captured.reset();
            fifoReader.reset();
            // Nothing is left behind: no temporary file in any folder.
            for (const QString& folder : {dir.path(), at("sub")})
                EXPECT_TRUE(QDir(folder)
                                .entryList({QStringLiteral(".*.*")}, QDir::Files | QDir::Hidden)
                                .isEmpty());
            // Removes the folder with its contents and makes it again under the same path, so the
            // next case can reuse the names and a "new" file really is new.
            ASSERT_TRUE(dir.remove() && QDir().mkpath(dir.path()));
        }
    }
}

TEST_F(FileOutTest, ANewOrReplacedFileHasTheModeItsAccessAsks) {
    // With a umask of 022 this is 0644.
    const mode_t shared = 0666 & ~currentUmask();
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replaced" : "new");
        if (existed) {
            put(at("shared"), kOld);
            // The old private file is opened up to 0644 by the chmod below, so finding 0600 later
            // shows that the mode is not taken over from the file replaced.
            put(at("private"), kOld);
            ::chmod(QFile::encodeName(at("private")).constData(), 0644);
        }
        ASSERT_TRUE(writeFileOut(at("shared"), kNew, FileAccess::Shared));
        ASSERT_TRUE(writeFileOut(at("private"), kNew, FileAccess::Private));
        EXPECT_EQ(permissions(at("shared")), shared);
        EXPECT_EQ(permissions(at("private")), mode_t(0600));
        QFile::remove(at("shared"));
        QFile::remove(at("private"));
    }
}

TEST_F(FileOutTest, AReadOnlyFolderIsRefusedAndKeepsItsFile) {
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    // kept.json stays writable itself; only its folder loses write permission. A refusal for it
    // therefore shows that the writer does not fall back to writing in place.
    put(at("ro/kept.json"), kOld);
    ::chmod(QFile::encodeName(at("ro")).constData(), 0555);
    {
        // Lives only for the writes, so the original capabilities are back before the folder is
        // opened up again.
        const WithoutPermissionOverride asAnyUser;
        // The chmod before the skip is needed so that the temporary folder can be emptied at the
        // end.
        if (!asAnyUser.active()) {
            ::chmod(QFile::encodeName(at("ro")).constData(), 0755);
            GTEST_SKIP() << "file permissions cannot be enforced for this process";
        }
        for (const char* name : {"kept.json", "new.json"}) {
            const auto written = writeFileOut(at("ro/") + name, kNew, FileAccess::Shared);
            ASSERT_FALSE(written) << name;
            EXPECT_EQ(written.error(), QStringLiteral("Permission denied")) << name;
        }
    }
    ::chmod(QFile::encodeName(at("ro")).constData(), 0755);
    EXPECT_EQ(readAll(at("ro/kept.json")), kOld);
    // Hidden files are listed too, so a temporary file left by the refused writes would be seen.
    EXPECT_EQ(QDir(at("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.json"});
}

TEST_F(FileOutTest, ASecretIsNeverWrittenToATerminal) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test. grantpt
    // and unlockpt must follow before the other end can be opened by name.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    const auto refused = writeFileOut(terminal, "plant_password\n", FileAccess::Private);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), QStringLiteral("a file with secrets is not shown on a terminal"));
    // Anything else is written there as to any device.
    EXPECT_TRUE(writeFileOut(terminal, "shown\n", FileAccess::Shared));
    char buffer[64] = {};
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    // Only the start is compared, since a terminal may turn the line end into "\r\n". Had any of
    // the refused secret been written, it would come first in the buffer.
    EXPECT_TRUE(n > 0 && QByteArray(buffer, int(n)).startsWith("shown")) << buffer;
    EXPECT_TRUE(S_ISCHR(lstatOf(terminal).st_mode));
    ::close(master);
}

TEST_F(FileOutTest, AStreamAppendsWhereThePathLeads) {
    // Gives an empty string on success and the reason otherwise. The stream is a local, so it is
    // closed on return and its bytes can be read back at once.
    const auto append = [](const QString& path, const QByteArray& line) {
        auto stream = openStreamOut(path, FileAccess::Private);
        if (!stream)
            return stream.error();
        std::fwrite(line.constData(), 1, size_t(line.size()), stream->get());
        return QString();
    };
    // A new file is the owner's alone; a second opening adds to it.
    EXPECT_EQ(append(at("trace.jsonl"), "one\n"), QString());
    EXPECT_EQ(append(at("trace.jsonl"), "two\n"), QString());
    EXPECT_EQ(readAll(at("trace.jsonl")), "one\ntwo\n");
    EXPECT_EQ(permissions(at("trace.jsonl")), mode_t(0600));

    // A dangling link gets its file; the link stays.
    QFile::link(QStringLiteral("made.jsonl"), at("link.jsonl"));
    EXPECT_EQ(append(at("link.jsonl"), "line\n"), QString());
    EXPECT_TRUE(S_ISLNK(lstatOf(at("link.jsonl")).st_mode));
    EXPECT_EQ(readAll(at("made.jsonl")), "line\n");
    EXPECT_EQ(permissions(at("made.jsonl")), mode_t(0600));

    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    // Started before the append, which needs a reader at the other end; finish() returns only
    // because the stream is closed.
    FifoReader reader(at("fifo"));
    EXPECT_EQ(append(at("fifo"), "piped\n"), QString());
    EXPECT_EQ(reader.finish(), "piped\n");

    EXPECT_EQ(append(QStringLiteral("/dev/null"), "gone\n"), QString());
    {
        CapturedStdout captured(at("stdout"));
        EXPECT_EQ(append(QStringLiteral("-"), "shown\n"), QString());
        // Closing the stream left standard output open.
        EXPECT_EQ(::write(STDOUT_FILENO, "after\n", 6), 6);
        // The raw write bypasses stdio buffers, so this order also shows that "shown" was flushed
        // when its stream was closed.
        EXPECT_EQ(captured.text(), "shown\nafter\n");
    }
    EXPECT_EQ(append(dir.path(), "x\n"), QStringLiteral("Is a directory"));
}

TEST_F(FileOutTest, TwoOutputsClashOnlyWhenOneWouldWriteOverTheOther) {
    put(at("a.bin"), kOld);
    put(at("b.bin"), kOld);
    QFile::link(QStringLiteral("a.bin"), at("to-a.bin"));
    // A hard link is a second name for the same file, with no link to follow, so comparing
    // resolved paths would not find this clash.
    ASSERT_EQ(::link(QFile::encodeName(at("a.bin")).constData(),
                     QFile::encodeName(at("hard-a.bin")).constData()),
              0);
    struct Case {
        const char* name;
        QString first, second;
        bool clash;
    };
    // A new name that appears twice clashes although there is no file to compare yet, and
    // /dev/null does not clash with itself because nothing in it can be overwritten.
    const Case cases[] = {
        {"the same file", at("a.bin"), at("a.bin"), true},
        {"two spellings", at("a.bin"), dir.path() + "/./sub/../a.bin", true},
        {"a link and its file", at("to-a.bin"), at("a.bin"), true},
        {"a hard link and its file", at("hard-a.bin"), at("a.bin"), true},
        {"the same new name", at("new.bin"), dir.path() + "//new.bin", true},
        {"standard output twice", "-", "-", true},
        {"two files", at("a.bin"), at("b.bin"), false},
        {"two new names", at("new.bin"), at("other.bin"), false},
        {"a device takes both", "/dev/null", "/dev/null", false},
        {"a file and standard output", at("a.bin"), "-", false},
    };
    // The spelling "/./sub/../a.bin" can be followed only if sub exists. The list above holds just
    // strings, so making the folder here is early enough.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const Case& c : cases)
        EXPECT_EQ(outputsClash(c.first, c.second), c.clash) << c.name;
}

} // namespace
