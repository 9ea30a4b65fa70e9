// artgen: paints the program's picture set into <output>/<folder>/<name>.png.
#include "ArtWriter.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The arguments include the program's own name, so one folder makes two. Exit code 2 means
    // wrong usage, 1 that writeAll counted failures.
    if (args.size() != 2) {
        err << "usage: artgen <output folder>\n";
        return 2;
    }
    QStringList errors;
    const int failures = artgen::writeAll(args.at(1), &errors);
    for (const QString& e : errors)
        err << "artgen: " << e << '\n';
    return failures == 0 ? 0 : 1;
}
