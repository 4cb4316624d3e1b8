#include "core/app/globals.h"
#include "core/app/settings.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <wx/fileconf.h>
#include <wx/utils.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class SettingsTest : public ::testing::Test
{
  protected:
    void Open()
    {
        m_settings = OpenSettings(m_dir / "local.ini", m_dir / "global.ini");
        Settings = m_settings.get();
        ReadSettings();
    }
    void TearDown() override { Settings = nullptr; }

    TempDir m_dir;
    std::unique_ptr<wxFileConfig> m_settings;
};
} // namespace

TEST_F(SettingsTest, FirstStartGivesTheDefaultsAndCreatesNoFile)
{
    LastFolder = "/somewhere";
    LastNumber = 7;
    StartWithNewPic = IncludeSubDirs = true;
    Open();
    EXPECT_EQ(wxGetHomeDir(), LastFolder);
    EXPECT_EQ(-2, LastNumber);
    EXPECT_FALSE(StartWithNewPic);
    EXPECT_FALSE(IncludeSubDirs);
    m_settings.reset();
    EXPECT_FALSE(Exists(m_dir / "local.ini"));
}

TEST_F(SettingsTest, LocalValuesWinOverGlobalOnesPerKey)
{
    m_dir.File("global.ini", "[Last]\nLastNumber=5\nLastFolder=/global/pics\n[Config]\n"
                             "IncludeSubDirs=1\n");
    m_dir.File("local.ini", "[Last]\nLastFolder=/local/pics\n");
    Open();
    EXPECT_EQ("/local/pics", LastFolder);
    EXPECT_EQ(5, LastNumber);
    EXPECT_TRUE(IncludeSubDirs);
}

TEST_F(SettingsTest, ExpandsEnvironmentVariablesAndKeepsBackslashes)
{
    wxSetEnv("ZELK_TEST_PICS", "/mnt/bilder");
    m_dir.File("local.ini", "[Last]\nLastFolder=$ZELK_TEST_PICS/urlaub\n");
    Open();
    EXPECT_EQ("/mnt/bilder/urlaub", LastFolder);

    LastFolder = "C:\\Bilder\\Sommer";
    SaveLastFolder(LastFolder);
    Open();
    EXPECT_EQ("C:\\Bilder\\Sommer", LastFolder);
}

TEST_F(SettingsTest, NumbersThatDoNotParseGiveTheDefaults)
{
    m_dir.File("local.ini", "[Last]\nLastNumber=zwei\n[Config]\nStartWithNewPic=7\n");
    Open();
    EXPECT_EQ(-2, LastNumber);
    EXPECT_TRUE(StartWithNewPic); // any stored nonzero number reads as true
}

TEST_F(SettingsTest, EveryWriteReachesTheFileAtOnce)
{
    Open();
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 12));
    ASSERT_TRUE(WriteSetting("Config/IncludeSubDirs", true));
    // Still open: nothing waits for a normal exit.
    const std::string text = ReadFile(m_dir / "local.ini");
    EXPECT_NE(std::string::npos, text.find("[Last]\nLastNumber=12\n")) << text;
    EXPECT_NE(std::string::npos, text.find("[Config]\nIncludeSubDirs=1\n")) << text;
}

TEST_F(SettingsTest, ReadingNeverRewritesAFile)
{
    const std::string garbage = "\x01\x02 not an ini file [[[\n=== \n";
    m_dir.File("local.ini", garbage);
    Open();
    m_settings.reset();
    EXPECT_EQ(garbage, ReadFile(m_dir / "local.ini"));
}
