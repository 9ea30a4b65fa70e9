// The per-user folder's path as every reader and writer of the program asks for it
// (platform::WritableLocation, then AppPaths::userRoot), against Qt's own ask, with XDG_DATA_HOME
// naming a folder in UTF-8 and one whose name is no text (a Latin-1 "café", reached through the
// folder held open).
//
// Instructions per ask: each case is also run for 10,000 asks exactly, for callgrind (one line):
//   valgrind --tool=callgrind --toggle-collect='*AskInALoop*' build/bench/bin/bench_apppaths
//   --benchmark_filter='BM_WritableLocation/utf8/iterations:10000'

#include "platform/AppPaths.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int TenThousand = 10000;

// XDG_DATA_HOME set to a folder of the name `name` beneath a temporary folder for the case's life.
class DataHome {
public:
    explicit DataHome(const QByteArray& name)
        : old_(qgetenv("XDG_DATA_HOME"))
        , named_(QFile::encodeName(dir_.path()) + '/' + name)
    {
        ::mkdir(named_.constData(), 0700);
        qputenv("XDG_DATA_HOME", named_);
    }
    ~DataHome()
    {
        qputenv("XDG_DATA_HOME", old_);
        ::rmdir(named_.constData());
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray old_;
    QByteArray named_;
};

[[gnu::noinline]] void AskInALoop(benchmark::State& state, const std::function<QString()>& ask)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ask());
}

void Ask(benchmark::State& state, const QByteArray& name, const std::function<QString()>& ask)
{
    const DataHome home(name);
    if (name == "caf\xe9" && QFile::encodeName(QFile::decodeName(name)) == name) {
        state.SkipWithError("the file-name encoding takes every byte as text");
        return;
    }
    AskInALoop(state, ask);
}

QString ProgramAsk()
{
    return platform::WritableLocation(QStandardPaths::GenericDataLocation);
}

QString QtAsk()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString UserRootAsk()
{
    return platform::AppPaths::userRoot();
}

void BM_WritableLocation(benchmark::State& state, const char* name)
{
    Ask(state, name, ProgramAsk);
}
void BM_QtWritableLocation(benchmark::State& state, const char* name)
{
    Ask(state, name, QtAsk);
}
void BM_UserRoot(benchmark::State& state, const char* name)
{
    Ask(state, name, UserRootAsk);
}

// Each case timed, and counted for 10,000 asks.
#define ASK_CASE(function, name, bytes)       \
    BENCHMARK_CAPTURE(function, name, bytes); \
    BENCHMARK_CAPTURE(function, name, bytes)->Iterations(TenThousand)

ASK_CASE(BM_WritableLocation, utf8, "caf\xc3\xa9");
ASK_CASE(BM_WritableLocation, latin1, "caf\xe9");
ASK_CASE(BM_QtWritableLocation, utf8, "caf\xc3\xa9");
ASK_CASE(BM_UserRoot, utf8, "caf\xc3\xa9");
ASK_CASE(BM_UserRoot, latin1, "caf\xe9");

} // namespace

BENCHMARK_MAIN();
