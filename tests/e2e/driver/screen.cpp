/*
 * Reads the screen into Picture values of red, green and blue triples: capture_screen copies a
 * screen rectangle through a 32-bit top-down DIB section, capture_whole_screen applies it to the
 * primary display's size, and screen_pixel reads one point with GetPixel.
 */
#include "screen.h"

Picture capture_screen(const RECT& screen_rect) {
  Picture picture;
  picture.width = screen_rect.right - screen_rect.left;
  picture.height = screen_rect.bottom - screen_rect.top;
  // An empty or inverted rectangle yields an empty picture, with no device context taken.
  if (picture.width <= 0 || picture.height <= 0) return {};

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, screen_rect.left, screen_rect.top, SRCCOPY);
  // GdiFlush makes sure the BitBlt has written the DIB's bits before they are read.
  GdiFlush();

  const auto* bgrx = static_cast<const unsigned char*>(bits);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = {bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]};

  // The old object is put back first because GDI will not delete a bitmap still selected into a
  // device context.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

Picture capture_whole_screen() {
  return capture_screen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Rgb screen_pixel(POINT screen_point) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, screen_point.x, screen_point.y);
  ReleaseDC(nullptr, screen);
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}
