#pragma once

// Item objects shaped like a real server's replies, shared by the model, request
// and benchmark code.
namespace item_fixtures {

// An item shaped like a real server's detail reply.
inline const char* kMovie = R"({
  "Name":"Heat","ServerId":"srv","Id":"m1","Etag":"e1","DateCreated":"2024-01-02T03:04:05.1234567Z",
  "Container":"mkv","PremiereDate":"1995-12-15T00:00:00.0000000Z","OfficialRating":"R",
  "CommunityRating":7.9,"RunTimeTicks":102000000000,"ProductionYear":1995,"Path":"/m/heat.mkv",
  "ProviderIds":{"Tmdb":"949","Imdb":"tt0113277","Num":12},"Type":"Movie","Genres":["Crime","Drama"],
  "Studios":[{"Name":"Warner","Id":"1"}],"Overview":"LA.","Taglines":["A Los Angeles crime saga"],
  "People":[{"Name":"Al","Id":"p1","Role":"Vincent","Type":"Actor","PrimaryImageTag":"pt"},
            {"Name":"Michael","Id":"p2","Type":"Director"}],
  "UserData":{"PlaybackPositionTicks":0,"PlayCount":1,"IsFavorite":true,"Played":true,
              "LastPlayedDate":"2024-05-06T07:08:09Z"},
  "ImageTags":{"Primary":"prim","Logo":"logo","Thumb":"th","Banner":"ban"},"BackdropImageTags":["bd1","bd2"],
  "Chapters":[{"StartPositionTicks":0,"Name":"Intro","MarkerType":"IntroStart"}],
  "ExternalUrls":[{"Name":"IMDb","Url":"https://imdb/x"}],
  "MediaSources":[{"Protocol":"File","Id":"ms1","Path":"/m/heat.mkv","Type":"Default","Container":"mkv",
    "Size":123,"Name":"heat","IsRemote":false,"SupportsDirectPlay":true,"Bitrate":8000000,
    "MediaStreams":[{"Codec":"h264","Type":"Video","Index":0,"Width":1920,"Height":1080,"IsDefault":true},
                    {"Codec":"dts","Language":"eng","Type":"Audio","Index":1,"Channels":6,"BitRate":1500000},
                    {"Codec":"ac3","Language":"fre","Type":"Audio","Index":2},
                    {"Codec":"subrip","Language":"eng","Type":"Subtitle","Index":3,"IsExternal":true},
                    {"Codec":"png","Type":"EmbeddedImage","Index":4}]}]
})";

}  // namespace item_fixtures
