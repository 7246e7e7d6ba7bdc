// velmora_draw_media: draws the media files of the program folder (PDF
// overlays for the preview, envelope pictures for the envelope view) into the
// folder given as its only argument. The build runs it; see README.md.

#include "MediaFiles.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_draw_media FOLDER\n");
        return 2;
    }
    // Fonts need a GUI application; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        writeMediaFiles(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_draw_media: %s\n", error.what());
        return 1;
    }
    return 0;
}
