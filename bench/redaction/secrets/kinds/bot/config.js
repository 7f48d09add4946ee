module.exports = {
  webhook: 'https://discord.com/api/webhooks/460719859680667699/e8zZVHH9U_Bgx8Jim4zidbwdfZWJYxwOIMp-39ZLNKw6FMmjLxpKjok1Hl6HTqhOYl3Z',
  retries: 3,
};
