# The longest test cases, with their seconds under the sanitizers at three
# at a time. ctest starts the costliest first when it knows the times from an
# earlier run in the build folder; a fresh one knows none and would start them
# in the order they were defined, so a long case started last keeps one core
# busy while the others idle. A name that no longer exists is passed over.
set_tests_properties(EachShapeAndLanguage/WholeGame.EveryCategoryToItsEndThenEveryScreenAndClear/16_9_th PROPERTIES COST 66)
set_tests_properties(EachShapeAndLanguage/WholeGame.EveryCategoryToItsEndThenEveryScreenAndClear/18_10_ch PROPERTIES COST 60)
set_tests_properties(EachShapeAndLanguage/WholeGame.EveryCategoryToItsEndThenEveryScreenAndClear/4_3_en PROPERTIES COST 60)
set_tests_properties(MainMenu.EveryRoundButtonReachesItsScreenAndComesBack PROPERTIES COST 37)
set_tests_properties(RecordsLayout.EveryTextFitsItsColumnAndThePanel PROPERTIES COST 16)
set_tests_properties(ColouringCategory.EveryPictureColouredFromThePictureScreenThenTheClosingVideo PROPERTIES COST 16)
set_tests_properties(TracingStages.The18By10VariantsFitTheNarrowestScreenTheyServe PROPERTIES COST 13)
set_tests_properties(RunnerTest.BadCommandLineIsOneLineNamingTheProblemAndRunsNothing PROPERTIES COST 11)
set_tests_properties(Music.EachSwitchChangesItsPictureAndItsSoundOnTheFrameOfThePress PROPERTIES COST 11)
set_tests_properties(Rewards.TheFivePictureStageRecordsAtItsFifthPictureThenShowsItsStarsBeforeColouring PROPERTIES COST 10)
set_tests_properties(TracingStages.EachStageLeadsToTheNextAndTheLastRecordsTheCategory PROPERTIES COST 9)
set_tests_properties(Music.PlaysInTheMenuAndTheStagesUntilTheSwitchTurnsItOff PROPERTIES COST 9)
set_tests_properties(MenuScreens.ClearingNeedsASecondPressOnTheConfirmButton PROPERTIES COST 9)
