/*
 * Applies the window configuration to GTK: the default icon, the theme preference and a toplevel
 * that is already shown, though empty, when it is returned. The background colour takes two forms:
 * a CSS rule on the window itself, and the GdkRGBA from background_of for the web view placed in
 * it later.
 */
#include "host/desktop/main_window.h"

#include <fmt/format.h>

#include "host/desktop/gobject_ptr.h"

namespace tamber::desktop {

// Maps channels from 0..255 to 0..1: 51 becomes 0.2 and 255 becomes 1.
GdkRGBA background_of(const WindowConfig& config) {
  return GdkRGBA{config.background.red / 255.0, config.background.green / 255.0, config.background.blue / 255.0,
                 config.background.alpha / 255.0};
}

void set_default_window_icon(const WindowIcon& icon) {
  // The bytes are copied here and the pixbuf keeps its own reference, so ours can go at once. Rows
  // are packed at four bytes a pixel, so the icon must hold kIconSize * kIconSize * 4 bytes.
  GBytes* pixels = g_bytes_new(icon.data(), icon.size());
  GObjectPtr<GdkPixbuf> pixbuf(
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize, kIconSize * 4));
  g_bytes_unref(pixels);
  gtk_window_set_default_icon(pixbuf.get());
}

GtkWidget* build_main_window(const WindowConfig& config) {
  // The frame and every GTK widget are drawn dark whatever the desktop's own choice.
  if (config.dark_theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* toplevel = GTK_WINDOW(window);
  gtk_window_set_title(toplevel, config.title.c_str());
  gtk_window_set_default_size(toplevel, config.width, config.height);
  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  gtk_window_set_geometry_hints(toplevel, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(toplevel, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(toplevel, config.decorations ? TRUE : FALSE);
  if (config.centred) gtk_window_set_position(toplevel, GTK_WIN_POS_CENTER);

  const auto& colour = config.background;
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  // CSS takes the colours as 0..255 but alpha as 0..1, so alpha alone is divided.
  const std::string rule = fmt::format("window {{ background-color: rgba({}, {}, {}, {}); }}", colour.red,
                                       colour.green, colour.blue, colour.alpha / 255.0);
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  // The style context holds its own reference to the provider, which therefore outlives the local
  // pointer.
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_show(window);
  return window;
}

}  // namespace tamber::desktop
