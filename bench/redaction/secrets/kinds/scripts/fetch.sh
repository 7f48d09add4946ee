curl -u admin:O3rl+JqWOgWziz https://ci.example.com/api/json
