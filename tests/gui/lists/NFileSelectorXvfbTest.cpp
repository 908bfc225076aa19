// The file selector shown by the started X11 backend under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture (which
// NFileSelectorPictureTest regenerates).
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/gui/lists/NFileSelectorScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(FileSelectorXvfb, TheSelectorOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    tooltest::TempFolder files("zn_selector_x11");
    tooltest::ScopedEnv home("HOME", files.path.c_str());
    std::string const library = files.path + "/library";
    for (char const* folder : {"Drums", "Vocals"})
        std::filesystem::create_directories(library + "/" + folder);
    for (char const* file : {"File1.wav", "file9.wav", "file10.wav"})
        std::ofstream(library + "/" + file, std::ios::binary) << "x";
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_selector_x11_pictures", "tests/gui/lists/pictures/fileselector.png", true, [&library] {
            selectortest::SelectorWindow scene;
            scene.Add(selectortest::S(library), nullptr, short(62 | 128)).fileList->SetSelectedOnly(1, 0);
            return scene;
        });
}
