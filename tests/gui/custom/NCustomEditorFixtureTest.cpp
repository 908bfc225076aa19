// The shared editor fixture opens the product's own editor headless, with a picture.
#include <gtest/gtest.h>

#include "tests/gui/custom/NCustomEditorFixture.h"

namespace ncustomeditorfixturetest
{
class NCustomEditorFixtureTest : public customfixture::EditorFixture
{
};

TEST_F(NCustomEditorFixtureTest, OpensTheProductsOwnEditorWithAPicture)
{
    customfixture::Options o;
    o.dpiFactor = 2.0;
    ASSERT_TRUE(Open(o)) << error;
    NAudioPlugin::NCustomEditor* const editor = Editor();
    ASSERT_NE(editor, nullptr) << "the product's editor is the custom editor";
    EXPECT_GT(editor->background.variants.GetCount(), 0);
    customfixture::Pixels const p = Picture();
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.height, 0);
    EXPECT_EQ(p.At(p.width / 2, p.height / 2).a, 255);
}
} // namespace ncustomeditorfixturetest
