#include "platform/win32/field_names.h"

// Where the annotation's ids are defined: this file alone asks for them.
#include <initguid.h>
#include <oleacc.h>

#include "profile/windows/wide_text.h"

namespace zorvan {

namespace {

constexpr wchar_t Mark = L'&';

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The system's annotation service, or none (no COM on this thread, or a
// system without it, where the fields go unnamed).
IAccPropServices* AnnotationService() {
    IAccPropServices* service = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&service)))) {
        return nullptr;
    }
    return service;
}

template <typename Annotate>
void ForEachNamedField(HWND window, std::span<const DialogItemTemplate> items, Annotate annotate) {
    IAccPropServices* const service = AnnotationService();
    if (service == nullptr) {
        return;
    }
    for (const DialogItemTemplate& item : items) {
        if (item.buddy == 0) {
            continue;
        }
        if (const HWND field = GetDlgItem(window, static_cast<int>(item.buddy))) {
            annotate(*service, field, item);
        }
    }
    service->Release();
}

}  // namespace

LabelName NameOfLabel(std::wstring_view text) {
    LabelName label;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != Mark) {
            label.name += text[at];
            continue;
        }
        if (++at == text.size()) {
            break;  // a mark at the end marks nothing
        }
        label.name += text[at];
        if (text[at] == Mark || !label.shortcut.empty()) {
            continue;
        }
        // The first marked character, whole when it takes two units.
        label.shortcut = text.substr(at, IsHighSurrogate(text[at]) && at + 1 < text.size() ? 2 : 1);
        CharLowerBuffW(label.shortcut.data(), static_cast<DWORD>(label.shortcut.size()));
        label.shortcut.insert(0, L"Alt+");
    }
    return label;
}

void NameFieldsByTheirLabels(HWND window, std::span<const DialogItemTemplate> items) {
    ForEachNamedField(window, items, [](IAccPropServices& service, HWND field, const DialogItemTemplate& label) {
        const LabelName name = NameOfLabel(WideFromUtf8(label.text).value_or(std::wstring()));
        service.SetHwndPropStr(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                               name.name.c_str());
        if (!name.shortcut.empty()) {
            service.SetHwndPropStr(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_KEYBOARDSHORTCUT,
                                   name.shortcut.c_str());
        }
    });
}

void ForgetFieldNames(HWND window, std::span<const DialogItemTemplate> items) {
    ForEachNamedField(window, items, [](IAccPropServices& service, HWND field, const DialogItemTemplate&) {
        const MSAAPROPID annotated[] = {PROPID_ACC_NAME, PROPID_ACC_KEYBOARDSHORTCUT};
        service.ClearHwndProps(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, annotated,
                               static_cast<int>(std::size(annotated)));
    });
}

}  // namespace zorvan
