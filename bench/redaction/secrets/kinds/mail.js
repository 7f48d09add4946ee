const mailgun = new Mailgun({ key: 'key-139eab9c3e810948299d2e215dff48ff', domain: 'mg.shop.dev' });
