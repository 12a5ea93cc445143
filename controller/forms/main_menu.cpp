/*
 * Builds owner-drawn menus from MenuItem objects, each given a unique command id from 1000 up and
 * registered in a global map so that a WM_COMMAND id leads back to the item's OnClick. MainMenu
 * creates its menu bar, with one popup per top-level item, on the first Handle call and passes
 * each item's pointer as owner-draw data. Measure and Draw read that pointer to size and paint the
 * caption in the system menu font, with an optional image from the shared ImageList. PopupMenu
 * builds plain string entries once and shows them at a screen point.
 */
#include "main_menu.h"

#include <map>

#include "application.h"

namespace forms {
namespace {

// Never destroyed: menu items of forms that live to the end of the program still remove
// themselves from it while static objects are being destroyed.
std::map<UINT, MenuItem*>& ItemsById() {
  static auto* items = new std::map<UINT, MenuItem*>;
  return *items;
}

UINT NextId() {
  // Ids are never reused: each new item takes the next number.
  static UINT next = 1000;
  return next++;
}

const int kImageSize = 16;
const int kImageGap = 4;

HFONT MenuFont() {
  // Created on first use from the system's non-client metrics and kept from then on.
  static HFONT font = [] {
    NONCLIENTMETRICSA metrics;
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectA(&metrics.lfMenuFont);
  }();
  return font;
}

}  // namespace

ImageList::ImageList(const char* bitmapResource, COLORREF transparent) {
  // Each image is kImageSize pixels wide, cut from one bitmap strip; pixels of the `transparent`
  // colour form the mask.
  handle_ = ImageList_LoadImageA(GetModuleHandleA(nullptr), bitmapResource, kImageSize, 0, transparent, IMAGE_BITMAP,
                                 LR_CREATEDIBSECTION);
}

ImageList::~ImageList() {
  if (handle_) ImageList_Destroy(handle_);
}

int ImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

MenuItem::MenuItem(std::string name, std::string caption, int imageIndex)
    : name_(std::move(name)), caption_(std::move(caption)), imageIndex_(imageIndex), id_(NextId()) {
  ItemsById()[id_] = this;
}

MenuItem::~MenuItem() { ItemsById().erase(id_); }

MenuItem& MenuItem::Add(std::string name, std::string caption) {
  items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption)));
  // The list pointer is copied when the child is added, so the parent needs its list before
  // children are added.
  items_.back()->images_ = images_;
  return *items_.back();
}

void MenuItem::Click() { Application::Instance().Guard(OnClick); }

bool MenuItem::ClickById(UINT id) {
  auto found = ItemsById().find(id);
  if (found == ItemsById().end()) return false;
  found->second->Click();
  return true;
}

LRESULT MenuItem::Measure(MEASUREITEMSTRUCT& measure, HWND owner) {
  auto* item = reinterpret_cast<MenuItem*>(measure.itemData);
  // A null data pointer returns FALSE and the item is not measured.
  if (!item) return FALSE;
  HDC dc = GetDC(owner);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SIZE text = {0, 0};
  GetTextExtentPoint32A(dc, item->caption_.c_str(), static_cast<int>(item->caption_.size()), &text);
  // A 60 by 13 caption gives 68 by 17; with an image it grows to 88 wide and 20 high, because 16 +
  // 4 exceeds 17.
  int width = text.cx + kImageGap * 2;
  int height = text.cy + 4;
  if (item->imageIndex_ >= 0) {
    width += kImageSize + kImageGap;
    if (height < kImageSize + 4) height = kImageSize + 4;
  }
  // The handler may change both sizes, with the menu font already selected into dc.
  if (item->OnMeasureItem) item->OnMeasureItem(dc, width, height);
  SelectObject(dc, old);
  ReleaseDC(owner, dc);
  measure.itemWidth = static_cast<UINT>(width);
  measure.itemHeight = static_cast<UINT>(height);
  return TRUE;
}

LRESULT MenuItem::Draw(const DRAWITEMSTRUCT& draw) {
  auto* item = reinterpret_cast<MenuItem*>(draw.itemData);
  if (!item) return FALSE;
  const bool selected = (draw.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
  const bool grayed = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  HDC dc = draw.hDC;
  RECT rect = draw.rcItem;
  FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  int x = rect.left + kImageGap;
  if (item->imageIndex_ >= 0 && item->images_) {
    // The image is centred vertically in the item's rectangle.
    const int y = rect.top + (rect.bottom - rect.top - kImageSize) / 2;
    ImageList_Draw(item->images_->Handle(), item->imageIndex_, dc, x, y, ILD_TRANSPARENT);
    x += kImageSize + kImageGap;
  }
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // A grayed item keeps gray text even while selected.
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT textRect = {x, rect.top, rect.right, rect.bottom};
  DrawTextA(dc, item->caption_.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_EXPANDTABS);
  SelectObject(dc, old);
  return TRUE;
}

MainMenu::MainMenu(const ImageList& images) : images_(images) {}

MainMenu::~MainMenu() {
  if (handle_) DestroyMenu(handle_);
}

MenuItem& MainMenu::Add(std::string name, std::string caption, int imageIndex) {
  items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption), imageIndex));
  items_.back()->topLevel_ = true;
  items_.back()->images_ = &images_;
  return *items_.back();
}

HMENU MainMenu::Handle() {
  // Built once, so items added after the first call do not appear in the menu.
  if (handle_) return handle_;
  handle_ = CreateMenu();
  for (const auto& top : items_) {
    HMENU submenu = CreatePopupMenu();
    // Only two levels are appended: top items become popups and their children become entries.
    for (const auto& entry : top->items_) {
      // The item's pointer travels as owner-draw data that Measure and Draw cast back, so the item
      // must outlive the menu.
      AppendMenuA(submenu, MF_OWNERDRAW, entry->id_, reinterpret_cast<LPCSTR>(entry.get()));
    }
    AppendMenuA(handle_, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                reinterpret_cast<LPCSTR>(top.get()));
  }
  return handle_;
}

PopupMenu::~PopupMenu() {
  if (handle_) DestroyMenu(handle_);
}

MenuItem& PopupMenu::Add(std::string name, std::string caption) {
  items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption)));
  return *items_.back();
}

void PopupMenu::Popup(int screenX, int screenY, HWND owner) {
  if (!handle_) {
    handle_ = CreatePopupMenu();
    // Plain string entries, without the owner-drawn look or the images of the main menu.
    for (const auto& item : items_) AppendMenuA(handle_, MF_STRING, item->id_, item->caption_.c_str());
  }
  // The choice comes back to the owner as WM_COMMAND and reaches the item by its id.
  TrackPopupMenu(handle_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenX, screenY, 0, owner, nullptr);
}

}  // namespace forms
