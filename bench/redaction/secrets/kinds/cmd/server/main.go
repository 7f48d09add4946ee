package main

var cfg = Config{
	ClientSecret: "l6z9NlD1kAePFNrmon0gSMNo3fWKogHYy9wHNb2g",
	ClientID:     "shop-web",
}
