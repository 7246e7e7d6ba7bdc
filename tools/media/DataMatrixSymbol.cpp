#include "DataMatrixSymbol.h"

#include <dmtx.h>

#include <memory>
#include <stdexcept>

DataMatrixSymbol::DataMatrixSymbol(const QByteArray& text) {
    const auto destroy = [](DmtxEncode* encode) { dmtxEncodeDestroy(&encode); };
    const std::unique_ptr<DmtxEncode, decltype(destroy)> encode(dmtxEncodeCreate(), destroy);
    if (!encode) throw std::runtime_error("libdmtx cannot create an encoder");
    // One pixel per module and no margin: the encoder's picture is the grid itself.
    dmtxEncodeSetProp(encode.get(), DmtxPropPixelPacking, DmtxPack8bppK);
    dmtxEncodeSetProp(encode.get(), DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode.get(), DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(encode.get(), DmtxPropSizeRequest, DmtxSymbolSquareAuto);
    QByteArray bytes = text;
    if (dmtxEncodeDataMatrix(encode.get(), bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())) == DmtxFail)
        throw std::runtime_error("libdmtx cannot encode \"" + text.toStdString() + '"');

    // The picture is stored top row first, one byte per pixel, dark modules black.
    const DmtxImage* image = encode->image;
    if (image->width != image->height) throw std::runtime_error("libdmtx made a symbol that is not square");
    modules = image->width;
    dark.resize(modules * modules);
    for (int row = 0; row < modules; ++row) {
        const unsigned char* line = image->pxl + row * image->rowSizeBytes;
        for (int column = 0; column < modules; ++column) dark[row * modules + column] = line[column] < 128;
    }
}
