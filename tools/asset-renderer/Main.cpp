// Renders the panel images into a folder and, when asked, the panel preview picture.
//   qev_render_assets <assets folder> [<preview.png>]

#include "DesignSpace.h"
#include "PanelPreview.h"

#include <iostream>

namespace
{
// The file is deleted first because JUCE's `FileOutputStream` appends to an existing file, which
// would leave old bytes behind the new image.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit codes: 2 for wrong usage, 1 for any folder or file failure.
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: qev_render_assets <assets folder> [<preview.png>]\n";
        return 2;
    }

    // Relative paths resolve against the working directory. `createDirectory` also succeeds when
    // the folder already exists.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto assets = qev::assets::renderAssets();
    // `&&` stops at the first failed write, so the later images and the preview are skipped.
    auto ok = writePng (assets.fascia, folder.getChildFile ("qev_kesta_fascia.png"))
              && writePng (assets.knob, folder.getChildFile ("qev_kesta_knob.png"))
              && writePng (assets.selector, folder.getChildFile ("qev_kesta_selector.png"));

    // The preview at the editor's default width.
    if (ok && argc == 3)
        ok = writePng (qev::assets::composePreview (assets, qev::designWidth),
                       juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    return ok ? 0 : 1;
}
