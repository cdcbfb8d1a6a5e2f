// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a browser window writes in the main frame: the address box, the status
// bar's first panel with the busy and idle pictures, and the File menu.
class AddressBox;
class QString;

class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    virtual AddressBox *addressBox() = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void showBusyPicture() = 0;
    virtual void showIdlePicture() = 0;
    virtual void showFileMenu() = 0;
};
