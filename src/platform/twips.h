// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window and control geometry is reckoned in twips, 1/1440 inch: 15 twips make
// one logical pixel at 96 dots per inch. All conversion happens here.

constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}
