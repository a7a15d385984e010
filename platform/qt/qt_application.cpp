#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <cstring>
#include <stdexcept>

#include "platform/qt/form_window.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/window_manager.h"

namespace lumenar::qt {

namespace {

// The few texts the toolkit itself puts on our boxes: the button that shows
// an error's details.
class ToolkitTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (!context || !source || std::strcmp(context, "QMessageBox") != 0) return {};
    if (std::strcmp(source, "Show Details...") == 0) return QStringLiteral("Detalhes...");
    if (std::strcmp(source, "Hide Details...") == 0) return QStringLiteral("Ocultar detalhes...");
    return {};
  }
};

}  // namespace

struct QtApplication::Impl {
  Impl(int& argc, char** argv) : app(argc, argv) {
    // The forms' main window closing ends the program, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication::installTranslator(&texts);
  }
  QApplication app;
  ToolkitTexts texts;
  QtDialogs dialogs;
};

QtApplication::QtApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

QtApplication::~QtApplication() = default;

forms::Dialogs& QtApplication::dialogs() { return impl_->dialogs; }

Renderer::Renderer(QtApplication&, forms::Application& app) : manager_(std::make_unique<WindowManager>(app)) {}

Renderer::~Renderer() = default;

int Renderer::run() { return manager_->run(); }

void Renderer::savePng(forms::Form& form, const std::string& path) {
  QPixmap image = manager_->window(form).grab();
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG"))
    throw std::runtime_error("could not write the image of " + form.name() + " to " + path);
}

QWidget& Renderer::window(forms::Form& form) { return manager_->window(form).root(); }

}  // namespace lumenar::qt
