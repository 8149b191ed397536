// Build tool: writes the launcher's icon as PNG files of the sizes given, for installing.
#include "artwork.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

// Usage: icon_tool OUTPUT_DIR SIZE... writes OUTPUT_DIR/SIZExSIZE/apps/grubo-launcher.png.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    fprintf(stderr, "usage: icon_tool OUTPUT_DIR SIZE...\n");
    return 1;
  }
  for (int i = 2; i < argc; i++) {
    int size = atoi(argv[i]);
    if (size < 16 || size > 1024) {
      fprintf(stderr, "icon_tool: bad size %s\n", argv[i]);
      return 1;
    }
    std::string path = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i] + "/apps/grubo-launcher.png";
    if (!draw_icon(size).save(QString::fromStdString(path), "PNG")) {
      fprintf(stderr, "icon_tool: could not write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
