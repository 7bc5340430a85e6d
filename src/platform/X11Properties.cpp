#include "platform/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wenu {

namespace {

constexpr long maxTextLongs = 1024; // 4 KiB of text
constexpr long maxCardinals = 8192; // window lists of any real desktop

struct PropertyData
{
    unsigned char *data = nullptr;
    unsigned long items = 0;
    int format = 0;
    ~PropertyData()
    {
        if (data)
            XFree(data);
    }
};

bool readProperty(Display *display, Window window, Atom property, long maxLongs, PropertyData &out)
{
    if (!window || !property)
        return false;
    Atom type = 0;
    unsigned long remaining = 0;
    const int status = XGetWindowProperty(display, window, property, 0, maxLongs, False, AnyPropertyType, &type,
                                          &out.format, &out.items, &remaining, &out.data);
    return status == Success && out.data && type != None;
}

} // namespace

QByteArray readByteProperty(Display *display, unsigned long window, unsigned long property)
{
    PropertyData property_;
    if (!readProperty(display, window, property, maxTextLongs, property_) || property_.format != 8)
        return {};
    return QByteArray(reinterpret_cast<const char *>(property_.data), qsizetype(property_.items));
}

QList<unsigned long> readCardinalProperty(Display *display, unsigned long window, unsigned long property)
{
    PropertyData property_;
    if (!readProperty(display, window, property, maxCardinals, property_) || property_.format != 32)
        return {};
    // Format-32 data comes as C longs, whatever the platform's word size.
    const auto *values = reinterpret_cast<const unsigned long *>(property_.data);
    return QList<unsigned long>(values, values + property_.items);
}

} // namespace wenu
